/*
 * Settles whether the Urssaf credentials held may serve the provider whose numbers are in force,
 * and records the user's answer. settle() leads: it returns early when nothing needs asking, puts
 * the question through ask(), confirms on yes, and on no lets refusedAsAnother() check the
 * folder's records before forgetStored() clears the credentials. settleBeforeTyped() and
 * confirmTyped() do the same work for credentials typed by hand. The shared state is ApiAccess and
 * setting::data, which can change while a dialog is awaited, so settle() compares them again after
 * the answer.
 */
#include "app/screens/settings/CredentialsQuestion.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/company/ProviderNumberText.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/FolderCredentials.h"
#include "app/data/settings/ProviderRecords.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>
#include <QStringList>

#include <optional>

namespace {

const QString questionTitle = QStringLiteral("Identifiants Urssaf");

// The characters of a client identifier shown, at most, and never more than half of it.
constexpr qsizetype shownIdCharacters = 6;

// "NOVA 222 222 222, SIREN 222 222 222" of the digits known.
QString numbersText(const QString &nova, const QString &siren)
{
    QStringList parts;
    if (!nova.isEmpty())
        parts << QStringLiteral("NOVA ") + ProviderNumberText::written(nova);
    if (!siren.isEmpty())
        parts << QStringLiteral("SIREN ") + ProviderNumberText::written(siren);
    // Either number may be missing; the comma appears only when both are there.
    return parts.join(QStringLiteral(", "));
}

// A provider after "le prestataire": its name when known, then its numbers.
QString namedProvider(const QString &name, const QString &nova, const QString &siren)
{
    const QString numbers = u'(' + numbersText(nova, siren) + u')';
    return name.isEmpty() ? numbers : name + u' ' + numbers;
}

// The provider of `numbers`: the name they were copied with, else, for numbers in force, the
// linked file's company that has them; numbers typed are named as typed.
QString providerOf(const SettingCompanyData &numbers, CredentialsQuestion::Named named)
{
    const ProviderNumbers read = ProviderNumbers::ofSettings(numbers);
    QString name = numbers.companyname;
    if (name.isEmpty() && named == CredentialsQuestion::Named::inForce)
        name = AccountingProvider::companyNameOf(numbers);
    return namedProvider(name, read.nova, read.siren);
}

// The numbers in force are the folder's provider's; the question is about the credentials.
bool credentialsOnlyAsked(const SettingCompanyData &numbers)
{
    // settle() gets here after servesNumbersInForce() has said no, so a yes from serves() leaves
    // the credentials as the only thing in doubt.
    return setting::data->credentials.serves(numbers);
}

// The provider the credentials were confirmed for; "" when none is known.
QString confirmedProvider()
{
    const SettingCredentialsData &confirmed = setting::data->credentials;
    if (!confirmed.namesProvider())
        return {};
    return namedProvider(confirmed.companyname, confirmed.numnova, confirmed.numsiren);
}

// One of the two numbers is enough. With neither there is no provider to ask about: asked() and
// askedInForce() say no, and settle() tells the user to fill the numbers in.
bool holdsAWholeNumber(const SettingCompanyData &numbers)
{
    const ProviderNumbers read = ProviderNumbers::ofSettings(numbers);
    return !read.nova.isEmpty() || !read.siren.isEmpty();
}

QString recordCountText(qint64 count, const char *one, const char *many)
{
    // French keeps the singular for 0 and 1: a count of 1 gives "1 client inscrit", a count of 2
    // gives "2 clients inscrits".
    return QString::number(count) + u' ' + QString::fromUtf8(count > 1 ? many : one);
}

// "1 client inscrit et 2 demandes de paiement".
QString heldRecordsText(const ProviderRecords &held)
{
    QStringList parts;
    if (held.registeredCustomers > 0)
        parts << recordCountText(held.registeredCustomers, "client inscrit", "clients inscrits");
    if (held.requests > 0)
        parts << recordCountText(held.requests, "demande de paiement", "demandes de paiement");
    // A kind with no record is left out, so " et " shows up only when both kinds are held.
    return parts.join(QStringLiteral(" et "));
}

// The numbers in force put back to those of the folder's provider, when known and not already
// in force; whether they were.
bool numbersOfTheFolderPutBack()
{
    // A copy, so that the values saved below are the ones checked here, whatever the save does to
    // the settings.
    const SettingCredentialsData confirmed = setting::data->credentials;
    // False also when there was nothing to restore, so that the refusal does not announce a change
    // that did not take place.
    if (!confirmed.namesProvider() || confirmed.serves(setting::data->company))
        return false;
    return QuarvoComptaCompanyUtils::saveToCompanySettings(
        {confirmed.numnova, confirmed.numsiren, confirmed.numsiret, confirmed.companyname});
}

QString refusalMessageText(const ProviderRecords *held, const QString &newProvider)
{
    const QString notServed =
        QStringLiteral("Il ne peut pas servir aussi le prestataire ") + newProvider + u'.';
    // A null `held` stands for records that could not be read. The message then says so and gives
    // neither counts nor the folder's provider.
    if (!held)
        return QStringLiteral("Le contenu de ce dossier de données n'a pas pu être lu. ") +
               notServed;
    QString folderProvider = confirmedProvider();
    // With no provider named by the confirmation, the folder is described by the start of its
    // client identifier instead.
    if (folderProvider.isEmpty())
        folderProvider = QStringLiteral("des identifiants Urssaf enregistrés (client-id ") +
                         CredentialsQuestion::clientIdStart(ApiAccess.clientId) + u')';
    return QStringLiteral("Ce dossier de données sert le prestataire ") + folderProvider +
           QStringLiteral("\u00A0: il contient ") + heldRecordsText(*held) +
           QStringLiteral(" de ce prestataire. ") + notServed;
}

QString refusalDetailsText(const QString &newProvider, bool putBack)
{
    QString text = QStringLiteral("Pour servir le prestataire ") + newProvider +
                   QStringLiteral(", ") + LinkedProvider::anotherFolderText() +
                   QStringLiteral(" Dossier de données de ce prestataire-ci\u00A0: ") +
                   pathUtils::dataPath() + u'.';
    // Said only when the numbers were really saved back, as reported by
    // numbersOfTheFolderPutBack().
    if (putBack)
        text += QStringLiteral("\nLes numéros du prestataire de ce dossier ont été remis dans "
                               "les paramètres.");
    return text + QStringLiteral("\nRien n'a été envoyé à l'Urssaf.");
}

QCoro::Task<void> tellNotRecorded(QPointer<QWidget> context)
{
    // The QPointer turns null when its widget is destroyed, which can happen during the awaits
    // that come before this call. There is then no window to show the message on.
    if (!context)
        co_return;
    const ShowInformationOptions told{
        .messageText = QStringLiteral("Votre réponse n'a pas pu être enregistrée dans la base de "
                                      "données de l'application\u00A0: rien n'est envoyé à "
                                      "l'Urssaf. Réessayez."),
        .title = questionTitle,
        .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, told);
}

QCoro::Task<void> tellNoNumbers(QPointer<QWidget> context)
{
    if (!context)
        co_return;
    const ShowInformationOptions told{
        .messageText = QStringLiteral(
            "Les numéros du prestataire (NOVA, SIREN) ne sont pas renseignés\u00A0: les "
            "identifiants Urssaf enregistrés ne sont utilisés qu'une fois confirmés pour eux. "
            "Renseignez-les dans le menu [Fichier] => [Paramètres]. Rien n'a été envoyé à "
            "l'Urssaf."),
        .title = questionTitle,
        .type = dialogInformations::warning};
    co_await Dialogs::showInformation(context, told);
}

} // namespace

QString CredentialsQuestion::clientIdStart(const QString &clientId)
{
    // An identifier of 20 characters shows min(6, 10) = 6 of them, one of 8 shows 4, and one of a
    // single character shows none, only the ellipsis. The half keeps a short identifier from being
    // shown whole.
    const qsizetype shown = qMin(shownIdCharacters, clientId.size() / 2);
    return clientId.left(shown) + QStringLiteral("…");
}

bool CredentialsQuestion::asked(const SettingCompanyData &numbers)
{
    // Tests the numbers given, which need not be those in force. Numbers the folder's confirmation
    // already covers are not asked about.
    return ApiAccess.checkLogin() && holdsAWholeNumber(numbers) &&
           !setting::data->credentials.serves(numbers);
}

bool CredentialsQuestion::askedInForce()
{
    // The same test for the numbers in force, but through servesNumbersInForce(), which can say no
    // even where credentials.serves() accepts the numbers. That is the case settle() calls
    // credentialsOnly.
    return ApiAccess.checkLogin() && holdsAWholeNumber(setting::data->company) &&
           !SettingCredentialsData::servesNumbersInForce();
}

QString CredentialsQuestion::questionText(const SettingCompanyData &numbers, Named named)
{
    const QString held = QStringLiteral("(client-id ") + clientIdStart(ApiAccess.clientId) + u')';
    // The folder's provider is already known here, so the wording puts only the credentials in
    // doubt. Typed numbers get the general question below.
    if (named == Named::inForce && credentialsOnlyAsked(numbers))
        return QStringLiteral("Les identifiants Urssaf trouvés ") + held +
               QStringLiteral(" ne sont pas ceux qui ont été confirmés pour ce dossier de "
                              "données. Sont-ils ceux du prestataire ") +
               providerOf(numbers, named) + QStringLiteral("\u00A0?");
    return QStringLiteral("Les identifiants Urssaf enregistrés ") + held +
           QStringLiteral(" sont-ils ceux du prestataire ") + providerOf(numbers, named) +
           QStringLiteral("\u00A0?");
}

QString CredentialsQuestion::questionDetails()
{
    // The two explanations differ in what "Non" leads to: here the credentials alone are dropped
    // and the provider stays, while below it means another provider, whom this folder takes only
    // if it holds no records.
    if (credentialsOnlyAsked(setting::data->company)) {
        const QString came = FolderCredentials::holdsSharedPair()
                                 ? QStringLiteral("Ils ont été enregistrés par une version "
                                                  "précédente de l'application, qui les "
                                                  "partageait entre tous les dossiers de "
                                                  "données.\n")
                                 : QString();
        return came +
               QStringLiteral("Oui\u00A0: ce sont ceux de ce prestataire\u00A0; ils sont gardés "
                              "pour ce dossier de données."
                              "\nNon\u00A0: ils ne sont pas utilisés\u00A0; saisissez les "
                              "identifiants de ce prestataire."
                              "\nRien n'est envoyé à l'Urssaf avant votre réponse.");
    }
    const QString confirmed = confirmedProvider();
    const QString before =
        confirmed.isEmpty()
            ? QStringLiteral("Ils n'ont été confirmés pour aucun numéro de prestataire.")
            : QStringLiteral("Ils ont été confirmés pour le prestataire ") + confirmed + u'.';
    return before +
           QStringLiteral("\nOui\u00A0: c'est le même prestataire, dont les numéros ont été "
                          "corrigés\u00A0; ses identifiants et ses données sont gardés."
                          "\nNon\u00A0: c'est un autre prestataire\u00A0; ses identifiants "
                          "sont à saisir, dans ce dossier de données s'il ne contient ni client "
                          "inscrit ni demande de paiement, sinon dans un autre."
                          "\nRien n'est envoyé à l'Urssaf avant votre réponse.");
}

QCoro::Task<CredentialsQuestion::Answer>
CredentialsQuestion::ask(QPointer<QWidget> context, SettingCompanyData numbers, Named named)
{
    // Without a window no answer can be had, which counts as a cancel: nothing is confirmed or
    // forgotten on the user's behalf.
    if (!context)
        co_return Answer::cancel;
    const ShowInformationOptions question{.buttons = dialogButtons::yesnocancel,
                                          .dismissible = false,
                                          .messageText = questionText(numbers, named),
                                          .subText = questionDetails(),
                                          .title = questionTitle,
                                          .type = dialogInformations::warning};
    const dialogReturn answer = co_await Dialogs::showInformation(context, question);
    // Only an explicit yes or no has an effect; whatever else the dialog returns is taken as a
    // cancel.
    switch (answer.result) {
    case ModalDialogActionResults::yes:
        co_return Answer::same;
    case ModalDialogActionResults::no:
        co_return Answer::other;
    default:
        co_return Answer::cancel;
    }
}

QString CredentialsQuestion::refusalTitle()
{
    return QStringLiteral("Un seul prestataire par dossier de données");
}

// True when the folder cannot take on another provider. `numbers` is a copy, so the message can
// still name the refused provider after the numbers in the settings have been put back.
QCoro::Task<bool> CredentialsQuestion::refusedAsAnother(QPointer<QWidget> context,
                                                        SettingCompanyData numbers, Named named)
{
    // Not known to hold none: refused.
    const std::optional<ProviderRecords> held =
        ProviderRecords::readInFolder("CredentialsQuestion.refusedAsAnother()");
    // The one way through: the records were read and there are none. A failed read leaves `held`
    // empty and goes on to the refusal.
    if (held && !held->any())
        co_return false;
    // Another provider's numbers never stay in force over the folder's data.
    const bool putBack = numbersOfTheFolderPutBack();
    // Only the message depends on the window. The numbers have been put back and the change is
    // refused even when there is nobody left to tell.
    if (context) {
        const ShowInformationOptions message = refusal(held, numbers, putBack, named);
        co_await Dialogs::showInformation(context, message);
    }
    co_return true;
}

ShowInformationOptions CredentialsQuestion::refusal(const std::optional<ProviderRecords> &held,
                                                    const SettingCompanyData &numbers,
                                                    bool numbersPutBack, Named named)
{
    const QString newProvider = providerOf(numbers, named);
    return {.dismissible = false,
            .messageText = refusalMessageText(held ? &*held : nullptr, newProvider),
            .subText = refusalDetailsText(newProvider, numbersPutBack),
            .title = refusalTitle(),
            .type = dialogInformations::error};
}

// Stores the confirmation first and tells FolderCredentials only once that has worked. On false
// the second step has not run, and the caller must not treat the credentials as confirmed.
QCoro::Task<bool> CredentialsQuestion::confirmInForce()
{
    if (!SettingCredentialsData::confirmNumbersInForce())
        co_return false;
    co_await FolderCredentials::confirmed();
    co_return true;
}

QCoro::Task<void> CredentialsQuestion::forgetStored(bool keepNumbers)
{
    // Emptied in memory before the save, so that what gets stored is the empty pair; the session
    // is then closed by logout().
    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();
    co_await ApiAccess.saveCredentialsLogin();
    co_await ApiAccess.logout();
    // Two degrees of forgetting: without keepNumbers the whole confirmation goes, and the folder
    // is no longer tied to a provider; with it only the credentials' part goes.
    if (!keepNumbers) {
        SettingCredentialsData::forgetConfirmation();
        co_return;
    }
    // Still the folder's provider, whose credentials are to be typed.
    SettingCredentialsData kept = setting::data->credentials;
    // The numbers and the name stay in the copy, so it still names the provider, but it no longer
    // carries the digest of a client identifier.
    kept.clientiddigest.clear();
    if (!SettingCredentialsData::keepInForce(kept))
        qWarning("CredentialsQuestion.forgetStored() => ERROR: the confirmation was kept");
}

QCoro::Task<CredentialsQuestion::Settled>
CredentialsQuestion::settleBeforeTyped(QPointer<QWidget> context, QString typedId,
                                       QString typedSecret)
{
    // True when the user submits the very pair already held. Only then does a doubt about the held
    // credentials themselves matter, as a different pair is about to take their place.
    const bool heldAsTheyAre =
        typedId == ApiAccess.clientId && typedSecret == ApiAccess.clientSecret;
    // A new pair typed for numbers already confirmed asks nothing. The held pair typed again is
    // asked about when it is not confirmed for the numbers in force, even if the numbers are.
    if (!asked(setting::data->company) && !(heldAsTheyAre && askedInForce()))
        co_return Settled::served;
    // The credentials have just been typed, so a "Non" must not open the login dialog as well.
    co_return co_await settle(context, false);
}

// Records the typed credentials as those of the numbers in force, without a question. This is a
// plain function, so the call to FolderCredentials::confirmed() is not awaited, unlike the one in
// confirmInForce().
void CredentialsQuestion::confirmTyped()
{
    // The second test runs only when the first finds no confirmation, so numbers already served
    // are not stored again. A failed store is logged and the function carries on.
    if (!SettingCredentialsData::servesNumbersInForce() &&
        !SettingCredentialsData::confirmNumbersInForce())
        qWarning("CredentialsQuestion.confirmTyped() => ERROR: the numbers were not stored");
    // Typed as the shared pair of an earlier release holds them: the folder's now.
    FolderCredentials::confirmed();
}

// Answers served when there was nothing to ask or a yes was recorded, unserved when the question
// stays open or the other provider is refused, and forgotten once the credentials have been
// cleared.
QCoro::Task<CredentialsQuestion::Settled> CredentialsQuestion::settle(QPointer<QWidget> context,
                                                                      bool openLogin)
{
    // A failed checkLogin() also counts as served: there are then no held credentials to ask
    // about.
    if (!ApiAccess.checkLogin() || SettingCredentialsData::servesNumbersInForce())
        co_return Settled::served;
    // A copy, like askedId and askedSecret further down: the settings may change while the
    // question is open, and a yes holds only for what was shown.
    const SettingCompanyData numbers = setting::data->company;
    if (!holdsAWholeNumber(numbers)) {
        co_await tellNoNumbers(context);
        co_return Settled::unserved;
    }
    // The folder's provider's numbers, other credentials: "Non" is no other provider.
    const bool credentialsOnly = credentialsOnlyAsked(numbers);
    const QString askedId = ApiAccess.clientId;
    const QString askedSecret = ApiAccess.clientSecret;
    const Answer answer = co_await ask(context, numbers);
    switch (answer) {
    case Answer::same: {
        // Answered for the numbers and credentials asked about: others in force meanwhile are
        // asked about again.
        if (!(setting::data->company.numnova == numbers.numnova &&
              setting::data->company.numsiren == numbers.numsiren) ||
            ApiAccess.clientId != askedId || ApiAccess.clientSecret != askedSecret)
            co_return Settled::unserved;
        const bool confirmed = co_await confirmInForce();
        // A yes that could not be stored is not acted on: the user is told, and the question will
        // come again.
        if (!confirmed) {
            co_await tellNotRecorded(context);
            co_return Settled::unserved;
        }
        co_return Settled::served;
    }
    case Answer::other: {
        // When only the credentials are in doubt the provider stays the same, so the folder's
        // records are no obstacle. The same flag then makes forgetStored() keep the numbers.
        if (!credentialsOnly) {
            const bool refused = co_await refusedAsAnother(context, numbers);
            if (refused)
                co_return Settled::unserved;
        }
        co_await forgetStored(credentialsOnly);
        // The window is tested again because the awaits above may have outlived it.
        if (openLogin && context)
            co_await ShowUrssafLoginEditDialog(context);
        // Returned whether or not new credentials were entered in the dialog, so the caller has to
        // look at ApiAccess again.
        co_return Settled::forgotten;
    }
    case Answer::cancel:
        break;
    }
    // Reached on a cancel: credentials, numbers and confirmation are left as they were, and the
    // question is still open.
    co_return Settled::unserved;
}
