#pragma once

#include "common/desktop/modal/ModalDialogEnums.h"

#include <QList>
#include <QString>

// One button of a set: its result and its caption's translation key with the French default.
struct ModalActionButton
{
    ModalDialogActionResults result;
    const char *captionKey;
    const char *captionDefault;

    // The caption from the translation table (looked up at each call, as at each rebuild).
    QString caption() const;
};

// The buttons of a set from left to right; the confirming button is the rightmost. Empty for
// `none`.
QList<ModalActionButton> modalButtonsOf(ModalDialogActionButtons set);
