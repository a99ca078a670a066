#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/shell/Internet.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace {

const QString loginWindowId = QStringLiteral("urssaf_login");

// The dialog's own pair, filled only by typing: "Ok" without an edit changes nothing.
struct WorkingPair
{
    QString clientId;
    QString clientSecret;
};

// The registry entry of the open dialog, released once, whichever way the dialog ends.
using RegistryEntry = std::shared_ptr<std::unique_ptr<OpenWindowGuard>>;

QCoro::Task<void> onResult(ModalDialogReturn pressed, std::shared_ptr<WorkingPair> pair,
                           RegistryEntry entry, QPointer<UrssafLoginEditCustomForm> form)
{
    if (!form || form->isTesting())
        co_return; // a running test decides first
    const bool typed = !pair->clientId.isEmpty() && !pair->clientSecret.isEmpty();
    if (pressed.ok() && !ApiAccess.checkConnexion() && typed) {
        // A refused character: the dialog stays open on what its field says.
        if (form->hasRefusedCharacter())
            co_return;
        // Stored credentials not confirmed for the numbers in force: the question first; the
        // dialog stays open when it leaves them unserved.
        const CredentialsQuestion::Settled settled =
            co_await CredentialsQuestion::settleBeforeTyped(form.data(), pair->clientId,
                                                            pair->clientSecret);
        if (settled == CredentialsQuestion::Settled::unserved)
            co_return;
        ApiAccess.clientId = pair->clientId;
        ApiAccess.clientSecret = pair->clientSecret;
        // Awaited into a variable: GCC 12 mishandles a co_await inside a condition.
        const bool stored = co_await ApiAccess.saveCredentialsLogin();
        if (stored) {
            CredentialsQuestion::confirmTyped();
            co_await ApiAccess.connexion();
        } else {
            ApiAccess.clientId.clear();
            ApiAccess.clientSecret.clear();
            if (form) {
                const ShowInformationOptions message = UrssafLoginEditCustomForm::storeError();
                co_await Dialogs::showInformation(form, message);
            }
        }
    }
    entry->reset();
    if (form)
        Pages::pop(form);
}

} // namespace

ScreenDialog<UrssafLoginEditCustomForm> openUrssafLoginEditDialog(QWidget *context,
                                                                  NetworkCheck networkCheck)
{
    ScreenDialog<UrssafLoginEditCustomForm> dialog;
    if (!context)
        return dialog;
    if (!networkCheck) {
        networkCheck = [](QPointer<QWidget> over) {
            return Internet::checkConnectivityAsync(std::move(over),
                                                    dialogInformations::nointernet);
        };
    }
    RegistryEntry entry = std::make_shared<std::unique_ptr<OpenWindowGuard>>(
        std::make_unique<OpenWindowGuard>(loginWindowId));
    auto pair = std::make_shared<WorkingPair>();
    auto *form = new UrssafLoginEditCustomForm(
        [pair](const QString &clientId, const QString &clientSecret) {
            pair->clientId = clientId;
            pair->clientSecret = clientSecret;
        },
        std::move(networkCheck));
    QPointer<UrssafLoginEditCustomForm> formRef(form);
    auto *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::okcancel, false, 400,
        {.title = QStringLiteral("Connexion à l'API tiers de prestation"),
         .titleShadowOnScrollOnly = true,
         .onResultAsync = [pair, entry, formRef](ModalDialogReturn pressed) -> QCoro::Task<> {
             return onResult(std::move(pressed), pair, entry, formRef);
         }});
    dialog.frame = frame;
    dialog.form = form;
    dialog.route = ModalRoute::push(frame);
    // The entry closes with the route: the cross, the buttons, and the shell's closing of
    // every open dialog.
    QObject::connect(dialog.route, &ModalRoute::popped, dialog.route, [entry] { entry->reset(); });
    return dialog;
}

QCoro::Task<ModalDialogReturn> ShowUrssafLoginEditDialog(QWidget *context,
                                                         NetworkCheck networkCheck)
{
    co_return co_await resultOf(openUrssafLoginEditDialog(context, std::move(networkCheck)));
}
