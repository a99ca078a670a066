#pragma once

#include "common/widgets/dialogs/dialogCheckOption.h"

// The answer of a message dialog. A dialog closed without a button (a click outside a
// dismissible one) answers with the defaults below.
struct dialogReturn
{
    ModalDialogActionResults result = ModalDialogActionResults::close;
    // False when the user asked not to see the message again.
    bool visibility = true;
    dialogCheckOptionList checkOptions;
    QString text;
    QVariant value;

    // True for confirm, ok, validate, yes and select.
    bool ok() const;

    // "result=…; visibility=…; checkOptions=[…]; text=…; value=…; "
    QString toString() const;
};
