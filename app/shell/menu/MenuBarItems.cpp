/*
 * Builds the four menus of the main window from the application's flags. set() first reads the
 * dialog and link state, then replaces the whole content of the menu bar, so the entries stay as
 * built until the next set(). Entries that open a screen go through ScreenActions, both to be
 * enabled and to act; the others call Internet, the quit callback or statusUpdate(), which
 * connects, synchronises the payment requests and tells the result in a dialog.
 */
#include "app/shell/menu/MenuBarItems.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/shell/AppFlags.h"
#include "app/shell/DialogState.h"
#include "app/shell/Internet.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace {

using Types = DesktopMenuBarItemTypes;

// The action and the guarded pointer are copied into the callback, so it needs neither this object
// nor a window that still exists when the entry is chosen.
std::function<void()> opener(ScreenAction action, QPointer<QWidget> context)
{
    return [action, context] { ScreenActions::open(action, context); };
}

// A screen entry: enabled when `when` holds and the screen exists.
DesktopMenuBarItem screenEntry(const QString &label, ScreenAction action, bool when,
                               const QPointer<QWidget> &context, bool visible = true)
{
    return DesktopMenuBarItem({.enabled = when && ScreenActions::wired(action),
                               .visible = visible,
                               .label = label,
                               .onSelected = opener(action, context)});
}

// Follows the same rule as screenEntry, with a type in place of the label.
DesktopMenuBarItem typedScreenEntry(Types type, ScreenAction action, bool when,
                                    const QPointer<QWidget> &context, bool visible = true)
{
    return DesktopMenuBarItem({.type = type,
                               .enabled = when && ScreenActions::wired(action),
                               .visible = visible,
                               .onSelected = opener(action, context)});
}

} // namespace

// The builders read `context` and `dialogShown`, so both are set before any menu is made. With a
// null menuBar these two are still updated and nothing is built.
void MenuBarItems::set(QWidget *newContext, DesktopMenuBar *menuBar)
{
    context = newContext;
    dialogShown = DialogState::dialogShown(newContext);
    if (!menuBar)
        return;
    // Computed once and passed on, so that the first two menus agree. It asks about registered
    // dialogs, while `dialogShown` concerns the given window and serves the help menu.
    const bool readyAndIdle = QuarvoCompta::connected && !DialogState::registeredDialogOpen();
    // Emptied first, so that repeated calls replace the menus and do not add to them.
    menuBar->items.clear();
    menuBar->items.push_back(fileMenu(readyAndIdle));
    menuBar->items.push_back(functionsMenu(readyAndIdle));
    menuBar->items.push_back(toolsMenu());
    menuBar->items.push_back(helpMenu());
}

DesktopMenuBarItem MenuBarItems::fileMenu(bool readyAndIdle) const
{
    std::vector<DesktopMenuBarItem> entries;
    entries.push_back(screenEntry(QStringLiteral("Connexion à l'Urssaf"), ScreenAction::urssafLogin,
                                  readyAndIdle, context));
    // Does not depend on the link or on open dialogs, so the settings stay reachable while no
    // accounting database is connected.
    entries.push_back(
        screenEntry(QStringLiteral("Paramètres"), ScreenAction::settings, true, context));
    entries.push_back(DesktopMenuBarItem::divider());
    // The quit callback is copied when the menu is built: one set later takes effect at the next
    // set(). When it is empty, the entry does nothing.
    entries.push_back(
        DesktopMenuBarItem({.label = QStringLiteral("Quitter"), .onSelected = [quit = onQuit] {
                                if (quit)
                                    quit();
                            }}));
    return DesktopMenuBarItem({.label = QStringLiteral("Fichier"), .menus = std::move(entries)});
}

DesktopMenuBarItem MenuBarItems::functionsMenu(bool readyAndIdle) const
{
    std::vector<DesktopMenuBarItem> entries;
    entries.push_back(screenEntry(QStringLiteral("Inscrire vos clients"),
                                  ScreenAction::customerList, readyAndIdle, context));
    entries.push_back(screenEntry(QStringLiteral("Envoyer vos demandes de paiement"),
                                  ScreenAction::paymentRequestList, readyAndIdle, context));
    entries.push_back(screenEntry(QStringLiteral("Recherche d'informations sur vos demandes"),
                                  ScreenAction::search, readyAndIdle, context));
    entries.push_back(DesktopMenuBarItem::divider());
    // This entry opens no screen, so there is no wired() check. The returned task is dropped on
    // purpose: a QCoro task starts at once and runs to its end without its handle.
    entries.push_back(
        DesktopMenuBarItem({.enabled = readyAndIdle,
                            .label = QStringLiteral("Mise à jour du statut des demandes"),
                            .onSelected = [context = context] { statusUpdate(context); }}));
    return DesktopMenuBarItem({.label = QStringLiteral("Fonctions"), .menus = std::move(entries)});
}

// The entries do not look at the accounting link: each needs only its screen to be wired, and the
// menu as a whole waits for the application to be initialized.
DesktopMenuBarItem MenuBarItems::toolsMenu() const
{
    std::vector<DesktopMenuBarItem> database;
    database.push_back(
        typedScreenEntry(Types::database_backup, ScreenAction::databaseBackup, true, context));
    database.push_back(typedScreenEntry(Types::database_restore, ScreenAction::databaseRestore,
                                        true, context, false));
    // Given false like the hidden restore and delete entries around it, so that the visible list
    // reads backup, divider, repair, update.
    database.push_back(DesktopMenuBarItem::divider(false));
    database.push_back(typedScreenEntry(Types::database_delete, ScreenAction::databaseDelete, true,
                                        context, false));
    database.push_back(DesktopMenuBarItem::divider());
    database.push_back(
        typedScreenEntry(Types::database_repair, ScreenAction::databaseRepair, true, context));
    database.push_back(
        typedScreenEntry(Types::database_update, ScreenAction::databaseUpdate, true, context));

    std::vector<DesktopMenuBarItem> entries;
    entries.push_back(DesktopMenuBarItem({.type = Types::database, .menus = std::move(database)}));
    return DesktopMenuBarItem({.enabled = AppFlags::appInitialized,
                               .label = QStringLiteral("Outils"),
                               .menus = std::move(entries)});
}

// The menu and its entries each check `dialogShown`, so an entry built on its own by about(),
// website() or manual() keeps the same rule.
DesktopMenuBarItem MenuBarItems::helpMenu() const
{
    std::vector<DesktopMenuBarItem> entries;
    entries.push_back(manual());
    entries.push_back(website());
    entries.push_back(DesktopMenuBarItem::divider());
    entries.push_back(about());
    return DesktopMenuBarItem({.enabled = AppFlags::appInitialized && !dialogShown,
                               .label = QStringLiteral("?"),
                               .menus = std::move(entries)});
}

DesktopMenuBarItem MenuBarItems::about() const
{
    return typedScreenEntry(Types::about, ScreenAction::about, !dialogShown, context);
}

DesktopMenuBarItem MenuBarItems::website() const
{
    return DesktopMenuBarItem(
        {.type = Types::website, .enabled = !dialogShown, .onSelected = [context = context] {
             Internet::launchWebsite(context);
         }});
}

DesktopMenuBarItem MenuBarItems::manual() const
{
    return DesktopMenuBarItem(
        {.type = Types::manual, .enabled = !dialogShown, .onSelected = [context = context] {
             Internet::launchManual(context);
         }});
}

// Takes the window as a QPointer by value, because it can be closed during either of the first two
// awaits.
QCoro::Task<void> MenuBarItems::statusUpdate(QPointer<QWidget> context)
{
    // The user's press asks its token as every press does, and says why when none comes.
    const QString prefix = statusUpdatePrefix();
    const bool connected = co_await ApiUtils::connectForUser(context, prefix);
    if (!connected)
        co_return;
    const PaymentRequest::SynchronisationReport report = co_await PaymentRequest::synchronise();
    // Requested before the dialog, so the refresh does not wait for the user to close it, and
    // whatever the report says, since some calls may have succeeded when others failed.
    AppFlags::requestRefresh();
    // With the window gone the synchronisation and the refresh still count; only the message is
    // dropped.
    if (context)
        co_await showStatusUpdated(context, report);
}

QString MenuBarItems::statusUpdatePrefix()
{
    return QStringLiteral("Pour mettre à jour le statut des demandes");
}

QCoro::Task<void> MenuBarItems::showStatusUpdated(QPointer<QWidget> context,
                                                  PaymentRequest::SynchronisationReport report)
{
    if (report.complete()) {
        co_await Dialogs::showInformation(
            context,
            {.messageText = QStringLiteral("Le statut de demandes de paiement a été mis à jour."),
             .title = QStringLiteral("Information")});
        co_return;
    }
    // A failure is never told as an update.
    QString text = QStringLiteral("Le statut des demandes de paiement n'a pas pu être mis à jour");
    // Tested before the failures are looked at: without a connection the text gives its own cause
    // and reads nothing from the list.
    if (!report.connected) {
        text += QStringLiteral("\u00A0: vous n'êtes pas connecté au serveur de l'Urssaf.\nVérifiez "
                               "vos identifiants d'accès au service ou votre connexion internet.");
    } else {
        // With 2 failures out of 5 calls the text says that not all requests were updated; with 5
        // out of 5 it keeps the plain sentence.
        if (report.failures.size() < report.calls)
            text += QStringLiteral(" pour toutes les demandes");
        // Only the first failure's cause is told, even when several differ. first() needs a list
        // that is not empty, so this branch relies on a connected but incomplete report holding at
        // least one failure.
        text += QStringLiteral(".\n") + ApiCause::ofCall(report.failures.first());
    }
    const ShowInformationOptions options{.messageText = text,
                                         .title = QStringLiteral("Mise à jour impossible"),
                                         .type = dialogInformations::error};
    co_await Dialogs::showInformation(context, options);
}
