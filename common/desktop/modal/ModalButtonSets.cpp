/*
 * Turns a button set into the ordered list of buttons that a row creates. Each button is defined
 * once as a constant with its result, translation key and French default, and the sets combine
 * these constants, so a change to one constant reaches every set that uses it. Captions are not
 * stored in the list; they are resolved when caption() is called.
 */
#include "common/desktop/modal/ModalButtonSets.h"

#include "common/core/i18n/GlobalTranslations.h"

namespace {
using R = ModalDialogActionResults;
constexpr ModalActionButton cancelButton{R::cancel, "cancel", "Annuler"};
constexpr ModalActionButton okButton{R::ok, "ok", "Ok"};
constexpr ModalActionButton noButton{R::no, "no", "Non"};
constexpr ModalActionButton yesButton{R::yes, "yes", "Oui"};
constexpr ModalActionButton addButton{R::add, "add", "Ajouter"};
constexpr ModalActionButton closeButton{R::close, "close", "Fermer"};
constexpr ModalActionButton validateButton{R::validate, "validate", "Valider"};
constexpr ModalActionButton confirmButton{R::confirm, "confirm", "Confirmer"};
constexpr ModalActionButton selectButton{R::select, "words.select", "Sélectionner"};
constexpr ModalActionButton renewButton{R::renew, "renew", "Recommencer"};
constexpr ModalActionButton backButton{R::back, "back", "Retour"};
} // namespace

QString ModalActionButton::caption() const
{
    // The default text may hold accented letters, as in "Sélectionner", and must be read as UTF-8;
    // the keys are plain ASCII.
    return lingua.commontext(QString::fromLatin1(captionKey), QString::fromUtf8(captionDefault));
}

QList<ModalActionButton> modalButtonsOf(ModalDialogActionButtons set)
{
    using S = ModalDialogActionButtons;
    // There is no default label, so a compiler that checks enum switches can report a new set that
    // has no case here.
    switch (set) {
    case S::none:
        return {};
    case S::close:
        return {closeButton};
    case S::ok:
        return {okButton};
    case S::cancel:
        return {cancelButton};
    case S::okcancel:
        return {cancelButton, okButton};
    // Close stands last here, so the rightmost button is not always one that isOkResult accepts.
    case S::addclose:
        return {addButton, closeButton};
    case S::yesno:
        return {noButton, yesButton};
    case S::yesnocancel:
        return {cancelButton, noButton, yesButton};
    case S::validatecancel:
        return {cancelButton, validateButton};
    case S::confirmcancel:
        return {cancelButton, confirmButton};
    case S::selectcancel:
        return {cancelButton, selectButton};
    case S::renewcancel:
        return {cancelButton, renewButton};
    case S::backcancel:
        return {cancelButton, backButton};
    // Sets of three keep cancel on the left and put the alternative in the middle, before the
    // confirming button.
    case S::confirmrenewcancel:
        return {cancelButton, renewButton, confirmButton};
    case S::confirmbackcancel:
        return {cancelButton, backButton, confirmButton};
    case S::validaterenewcancel:
        return {cancelButton, renewButton, validateButton};
    case S::validatebackcancel:
        return {cancelButton, backButton, validateButton};
    }
    // Reached only by a number outside the enumeration, for example from a cast; it gives no
    // buttons, like none.
    return {};
}
