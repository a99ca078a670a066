#pragma once

#include "common/widgets/dialogs/DialogEnums.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// A yes/no option shown under a message dialog's message. The caller creates the records and
// keeps them; the dialog only writes `value` and hands the same records back in the answer.
struct dialogCheckOption
{
    QString title;
    // The key by which the caller finds the option in the answer.
    QString name;
    bool value = false;
    DialogCheckOptionWidget widget = DialogCheckOptionWidget::switchwidget;
    // Carried for the caller; no dialog operation reads them.
    bool onCheckAction = false;
    QString onCheckInfo;
    // Shown in a red band under the row while `value` is true; nothing when empty.
    QString onCheckWarning;
    QVariant linkedStateResult;

    // "title=…; name=…; value=…; onCheckAction=…; onCheckInfo=…; onCheckWarning=…;
    // linkedStateResult=…; " (the kind is not part of it).
    QString toString() const;
};

using dialogCheckOptionList = QList<std::shared_ptr<dialogCheckOption>>;

// "[a, b]": the options' text forms between square brackets.
QString toString(const dialogCheckOptionList &options);
