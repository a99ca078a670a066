/*
 * Gives the text form of the dialog enumerations, each overload handing its type name and a table
 * of value names to enumTextFrom. The tables are written by hand, so a value added to or renamed
 * in an enumeration must be changed here too.
 */
#include "common/widgets/dialogs/DialogEnums.h"

#include "common/widgets/kit/EnumText.h"

using kit::enumTextFrom;

QString enumText(dialogButtons v)
{
    using E = dialogButtons;
    // The type name is a plain string that the compiler does not check against the enumeration.
    // The table covers the 16 values, 0 to 15.
    return enumTextFrom("dialogButtons", v,
                        {{E::none, "none"},
                         {E::close, "close"},
                         {E::ok, "ok"},
                         {E::okcancel, "okcancel"},
                         {E::addclose, "addclose"},
                         {E::yesno, "yesno"},
                         {E::yesnocancel, "yesnocancel"},
                         {E::validatecancel, "validatecancel"},
                         {E::confirmcancel, "confirmcancel"},
                         {E::selectcancel, "selectcancel"},
                         {E::renewcancel, "renewcancel"},
                         {E::backcancel, "backcancel"},
                         {E::confirmrenewcancel, "confirmrenewcancel"},
                         {E::confirmbackcancel, "confirmbackcancel"},
                         {E::validaterenewcancel, "validaterenewcancel"},
                         {E::validatebackcancel, "validatebackcancel"}});
}

QString enumText(dialogInformations v)
{
    using E = dialogInformations;
    // Names repeat the enumerators letter for letter, `successfull` included; the table covers
    // positions 0 to 13.
    return enumTextFrom("dialogInformations", v,
                        {{E::none, "none"},
                         {E::information, "information"},
                         {E::error, "error"},
                         {E::warning, "warning"},
                         {E::nointernet, "nointernet"},
                         {E::nowifi, "nowifi"},
                         {E::nodownload, "nodownload"},
                         {E::nodocumentation, "nodocumentation"},
                         {E::custom, "custom"},
                         {E::nocamera, "nocamera"},
                         {E::nostorage, "nostorage"},
                         {E::unavailable, "unavailable"},
                         {E::successfull, "successfull"},
                         {E::successok, "successok"}});
}

QString enumText(customDialogTitleStyles v)
{
    // The enumeration has a single value, hence a table of one entry.
    return enumTextFrom("customDialogTitleStyles", v, {{customDialogTitleStyles::none, "none"}});
}

QString enumText(dialogCheckTexts v)
{
    return enumTextFrom("dialogCheckTexts", v, {{dialogCheckTexts::none, "none"}});
}

QString enumText(DialogCheckOptionWidget v)
{
    using E = DialogCheckOptionWidget;
    // Both kinds are named, although makeCheckControl tests only for `switchwidget`.
    return enumTextFrom("DialogCheckOptionWidget", v,
                        {{E::switchwidget, "switchwidget"}, {E::segmentswidget, "segmentswidget"}});
}
