/*
 * Asks AccountingProvider whose file is linked and words the answer as a warning or as a refusal.
 * Both paths await that answer first and test the widget afterwards, as it may be destroyed
 * meanwhile. Only the refusal gives a result, which callers must heed before sending or writing.
 */
#include "app/screens/common/ProviderNotice.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "common/widgets/dialogs/Dialogs.h"

QString ProviderNotice::title()
{
    return QStringLiteral("Fichier comptable d'un autre prestataire");
}

QCoro::Task<> ProviderNotice::tellLinked(QPointer<QWidget> context)
{
    const LinkedProvider provider = co_await AccountingProvider::ofLinkedFile();
    // The context is tested after the await; a file of the expected provider or a vanished widget
    // ends this without a message.
    if (!provider.isOther() || !context)
        co_return;
    const ShowInformationOptions told{
        .dismissible = false,
        .messageText = provider.text() +
                       QStringLiteral("\nSes clients et ses factures sont affichés, mais aucune "
                                      "inscription, aucune demande de paiement n'est envoyée à "
                                      "l'Urssaf et rien n'est écrit dans ce fichier tant que "
                                      "les paramètres sont ceux d'un autre prestataire. ") +
                       LinkedProvider::remedyText(),
        .title = title(),
        .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, told);
}

// The texts are taken by value so that they last through both waits. The notDone text is continued
// by the wording below, so it must come without a final full stop.
QCoro::Task<bool> ProviderNotice::refused(QPointer<QWidget> context, QString refusedTitle,
                                          QString notDone)
{
    const LinkedProvider provider = co_await AccountingProvider::ofLinkedFile();
    if (!provider.isOther())
        co_return false;
    // The refusal does not depend on being able to tell it: with the widget gone the action is
    // still refused, only without a message.
    if (!context)
        co_return true;
    const ShowInformationOptions told{
        .messageText = provider.text() + u'\n' + notDone +
                       QStringLiteral(" avec le fichier comptable d'un autre prestataire\u00A0: "
                                      "rien n'a été envoyé à l'Urssaf. ") +
                       LinkedProvider::remedyText(),
        .title = refusedTitle,
        .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, told);
    co_return true;
}
