#pragma once

#include "common/desktop/modal/ModalDialogEnums.h"

#include <QString>

// Enumerations of the message dialogs (their answer is a ModalDialogActionResults, as the
// frames' is). Positions are fixed; the values no dialog produces are named only to hold their
// positions. Text form: the type name, a point and the value name.

// The button sets of a message dialog.
enum class dialogButtons {
    none = 0,
    close = 1,
    ok = 2,
    okcancel = 3,
    addclose = 4,
    yesno = 5,
    yesnocancel = 6,
    validatecancel = 7,
    confirmcancel = 8,
    selectcancel = 9,
    renewcancel = 10,
    backcancel = 11,
    confirmrenewcancel = 12,
    confirmbackcancel = 13,
    validaterenewcancel = 14,
    validatebackcancel = 15,
};

// The message kinds of `Dialogs::showInformation`, each with its preset.
enum class dialogInformations {
    none = 0,
    information = 1,
    error = 2,
    warning = 3,
    nointernet = 4,
    nowifi = 5,
    nodownload = 6,
    nodocumentation = 7,
    custom = 8,
    nocamera = 9,
    nostorage = 10,
    unavailable = 11,
    successfull = 12,
    successok = 13,
};

enum class customDialogTitleStyles { none = 0 };
enum class dialogCheckTexts { none = 0 };

// How a check row shows its value: `switchwidget` a switch, any other kind the yes/no segment
// selector.
enum class DialogCheckOptionWidget { switchwidget = 0, segmentswidget = 1 };

QString enumText(dialogButtons value);
QString enumText(dialogInformations value);
QString enumText(customDialogTitleStyles value);
QString enumText(dialogCheckTexts value);
QString enumText(DialogCheckOptionWidget value);
