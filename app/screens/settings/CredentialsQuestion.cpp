#include "app/screens/settings/CredentialsQuestion.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/api/ApiAccessDatas.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace {

// One whole number replaced by another one.
bool wholeNumberReplaced(const QString &before, const QString &after)
{
    return !before.isEmpty() && !after.isEmpty() && before != after;
}

} // namespace

bool CredentialsQuestion::asked(const SettingCompanyData &inForce, const SettingCompanyData &typed)
{
    if (!ApiAccess.checkLogin())
        return false;
    const ProviderNumbers before = ProviderNumbers::ofSettings(inForce);
    const ProviderNumbers after = ProviderNumbers::ofSettings(typed);
    return wholeNumberReplaced(before.nova, after.nova) ||
           wholeNumberReplaced(before.siren, after.siren);
}

QCoro::Task<CredentialsQuestion::Answer> CredentialsQuestion::ask(QPointer<QWidget> context)
{
    if (!context)
        co_return Answer::cancel;
    const ShowInformationOptions question{
        .buttons = dialogButtons::yesnocancel,
        .dismissible = false,
        .messageText = QStringLiteral("Les identifiants Urssaf enregistrés sont conservés pour "
                                      "ces nouveaux numéros. Sont-ils ceux de ce "
                                      "prestataire\u00A0?"),
        .subText = QStringLiteral("Non\u00A0: ils sont effacés et vous saisissez ceux du "
                                  "nouveau prestataire."),
        .title = QStringLiteral("Identifiants Urssaf"),
        .type = dialogInformations::warning};
    const dialogReturn answer = co_await Dialogs::showInformation(context, question);
    switch (answer.result) {
    case ModalDialogActionResults::yes:
        co_return Answer::keep;
    case ModalDialogActionResults::no:
        co_return Answer::enterNew;
    default:
        co_return Answer::cancel;
    }
}

QCoro::Task<void> CredentialsQuestion::forgetStored()
{
    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();
    co_await ApiAccess.saveCredentialsLogin();
    co_await ApiAccess.logout();
}
