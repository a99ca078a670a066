#pragma once

#include "common/desktop/modal/ModalDialogEnums.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The application's customer record; the kit only carries it (never looks inside).
class CustomerModel;

// A check option of a modal frame's result; the frames offer none, so their lists are empty.
struct ModalDialogCheckOption
{
    QString title;
    QString name;
    bool value = false;

    // "title=…; name=…; value=…; "
    QString toString() const;
};

// The result record of the modal frames (and of the calendar dialog). A show sequence starts
// from the default record (close, id -1) and returns it when the dialog was closed without a
// button; otherwise it keeps the record of the button.
struct ModalDialogReturn
{
    ModalDialogActionResults result = ModalDialogActionResults::close;
    bool visibility = true;
    QList<ModalDialogCheckOption> checkOptions;
    QString text;
    // The row chosen or saved by the form; -1 for none.
    int id = -1;
    // What the form produced (a chosen row, a path, ...); invalid for none.
    QVariant datas;
    // The customer handed back by the customer dialog; null for none.
    std::shared_ptr<CustomerModel> customer;

    // True for confirm, ok, validate, yes and select.
    bool ok() const { return isOkResult(result); }

    // "result=…; visibility=…; checkOptions=[…]; text=…; id=…; datas=…; " (the customer is
    // not part of it).
    QString toString() const;
};

// The text form of a carried value: "null" when absent, else its text, else its type.
QString anyValueText(const QVariant &value);
