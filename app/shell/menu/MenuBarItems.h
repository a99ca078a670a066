#pragma once

#include "app/data/paymentrequest/PaymentRequest.h"
#include "common/desktop/frame/DesktopMenuBar.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

// Builds the main menu: "Fichier", "Fonctions", "Outils" and "?", with each entry's
// enablement and action. Rebuilt by the shell at every rebuild, so enablement follows the
// accounting link, the start-up state and the open dialogs within one shell tick.
//
// ready-and-idle: the accounting database is connected and no registered dialog is open.
// A screen entry is also disabled while its screen has no opener (ScreenActions).
class MenuBarItems
{
public:
    // The main window: every dialog opened from the menu opens over it.
    QPointer<QWidget> context;
    // A modal dialog was shown when the menu was last built.
    bool dialogShown = false;
    // "Quitter".
    std::function<void()> onQuit;

    // Stores the context and the dialog-shown flag; then, when `menuBar` is given, replaces its
    // items by the four menus.
    void set(QWidget *context, DesktopMenuBar *menuBar);

    // The typed entries of the "?" menu, enabled while no dialog is shown.
    DesktopMenuBarItem about() const;
    DesktopMenuBarItem website() const;
    DesktopMenuBarItem manual() const;

    // "Mise à jour du statut des demandes": connects as the user's presses do (its token asked
    // for, or the request under way awaited, the pointer busy meanwhile; "Pas de connexion" and
    // why when none came, ApiUtils::connectForUser), then synchronises the statuses with
    // URSSAF, asks for a dashboard refresh and a shell rebuild, and tells the user.
    static QCoro::Task<void> statusUpdate(QPointer<QWidget> context);
    // "Pour mettre à jour le statut des demandes": how its "Pas de connexion" message begins.
    static QString statusUpdatePrefix();

private:
    // "Le statut de demandes de paiement a été mis à jour." in an information dialog when
    // every request was asked about; otherwise that the update could not be made, and why.
    static QCoro::Task<void> showStatusUpdated(QPointer<QWidget> context,
                                               PaymentRequest::SynchronisationReport report);

    DesktopMenuBarItem fileMenu(bool readyAndIdle) const;
    DesktopMenuBarItem functionsMenu(bool readyAndIdle) const;
    DesktopMenuBarItem toolsMenu() const;
    DesktopMenuBarItem helpMenu() const;
};
