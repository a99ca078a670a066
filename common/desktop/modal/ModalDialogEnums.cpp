/*
 * Gives the modal enumerations a text form and sorts results into confirming and other ones. The
 * enumText overloads are chosen by the argument's type, and each hands its type name and a table
 * of value and name pairs to one shared helper. Names are written out by hand, so renaming a type
 * or a value does not change its text by itself.
 */
#include "common/desktop/modal/ModalDialogEnums.h"

#include "common/widgets/kit/EnumText.h"

using kit::enumTextFrom;

QString enumText(ModalDialogActionResults v)
{
    using E = ModalDialogActionResults;
    // The table covers all values from 0 to 14, also those that no button set produces. Nothing
    // forces a new value to be added here, so extend it together with the enumeration. This text
    // becomes part of ModalDialogReturn::toString.
    return enumTextFrom("ModalDialogActionResults", v,
                        {{E::none, "none"},
                         {E::yes, "yes"},
                         {E::no, "no"},
                         {E::ok, "ok"},
                         {E::add, "add"},
                         {E::validate, "validate"},
                         {E::confirm, "confirm"},
                         {E::cancel, "cancel"},
                         {E::close, "close"},
                         {E::renew, "renew"},
                         {E::back, "back"},
                         {E::open, "open"},
                         {E::save, "save"},
                         {E::remove, "remove"},
                         {E::select, "select"}});
}

QString enumText(ModalDialogActionButtons v)
{
    using E = ModalDialogActionButtons;
    // A new button set needs a pair here as well as a case in modalButtonsOf; the two lists are
    // independent.
    return enumTextFrom("ModalDialogActionButtons", v,
                        {{E::none, "none"},
                         {E::close, "close"},
                         {E::ok, "ok"},
                         {E::cancel, "cancel"},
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

QString enumText(ModalDialogStyles v)
{
    using E = ModalDialogStyles;
    return enumTextFrom("ModalDialogStyles", v,
                        {{E::none, "none"}, {E::cross, "cross"}, {E::square, "square"}});
}

QString enumText(ModalDialogTitleStyles v)
{
    return enumTextFrom("ModalDialogTitleStyles", v, {{ModalDialogTitleStyles::none, "none"}});
}

QString enumText(ModalFormTitleStyles v)
{
    return enumTextFrom("ModalFormTitleStyles", v, {{ModalFormTitleStyles::none, "none"}});
}

QString enumText(ModalFormActionButtons v)
{
    return enumTextFrom("ModalFormActionButtons", v, {{ModalFormActionButtons::none, "none"}});
}

QString enumText(ModalFormActionResults v)
{
    // Close is 0 in this enumeration but 8 in ModalDialogActionResults, so the numbers must not be
    // exchanged between the two.
    return enumTextFrom("ModalFormActionResults", v, {{ModalFormActionResults::close, "close"}});
}

// ModalDialogReturn::ok() rests on this list. Results such as add, save, renew and back count as
// not confirming, so an addclose bar gives false for both of its buttons. The default record's
// close is false too, which makes a dialog closed without a button read as not confirmed.
bool isOkResult(ModalDialogActionResults result)
{
    using E = ModalDialogActionResults;
    return result == E::confirm || result == E::ok || result == E::validate || result == E::yes ||
           result == E::select;
}
