#pragma once

#include <QString>

// Enumerations of the modal frames. Positions are fixed; the values no frame produces are named
// only to hold their positions. Text form: the type name, a point and the value name.

// The button a modal frame's result stands for.
enum class ModalDialogActionResults {
    none = 0,
    yes = 1,
    no = 2,
    ok = 3,
    add = 4,
    validate = 5,
    confirm = 6,
    cancel = 7,
    close = 8,
    renew = 9,
    back = 10,
    open = 11,
    save = 12,
    remove = 13,
    select = 14,
};

// The button sets of a frame's action bar; `none` hides the bar.
enum class ModalDialogActionButtons {
    none = 0,
    close = 1,
    ok = 2,
    cancel = 3,
    okcancel = 4,
    addclose = 5,
    yesno = 6,
    yesnocancel = 7,
    validatecancel = 8,
    confirmcancel = 9,
    selectcancel = 10,
    renewcancel = 11,
    backcancel = 12,
    confirmrenewcancel = 13,
    confirmbackcancel = 14,
    validaterenewcancel = 15,
    validatebackcancel = 16,
};

// Outline styles: every frame carries `cross` (rounded corners, grey outline).
enum class ModalDialogStyles { none = 0, cross = 1, square = 2 };
enum class ModalDialogTitleStyles { none = 0 };

// The small form frame's enumerations (only the values in use).
enum class ModalFormTitleStyles { none = 0 };
enum class ModalFormActionButtons { none = 0 };
enum class ModalFormActionResults { close = 0 };

QString enumText(ModalDialogActionResults value);
QString enumText(ModalDialogActionButtons value);
QString enumText(ModalDialogStyles value);
QString enumText(ModalDialogTitleStyles value);
QString enumText(ModalFormTitleStyles value);
QString enumText(ModalFormActionButtons value);
QString enumText(ModalFormActionResults value);

// True for the confirming results: confirm, ok, validate, yes and select.
bool isOkResult(ModalDialogActionResults result);
