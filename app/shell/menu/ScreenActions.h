#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

// The screens that the main menu and the buttons bar open.
enum class ScreenAction {
    urssafLogin,        // "Connexion à l'Urssaf", button "Connexion"
    settings,           // "Paramètres"
    customerList,       // "Inscrire vos clients", button "Clients"
    paymentRequestList, // "Envoyer vos demandes de paiement", button "Demandes"
    search,             // "Recherche d'informations sur vos demandes", button "Recherche"
    invoiceList,        // the hidden button "Factures"
    databaseBackup,     // "Outils" > database > backup
    databaseRestore,    // hidden entry
    databaseDelete,     // hidden entry
    databaseRepair,
    databaseUpdate,
    about, // "?" > about
};

// Opens a screen over `context` (the main window) and completes when the screen is done. The
// context may go away meanwhile (QPointer).
using ScreenOpener = std::function<QCoro::Task<void>(QPointer<QWidget> context)>;

// The table of screen openers. A screen registers its opener with one line in
// registerScreens() (ScreenRegistrations.cpp); the menu entries and buttons of a screen that
// has none stay disabled. UI thread only.
class ScreenActions
{
public:
    static void set(ScreenAction action, ScreenOpener opener);
    static void clear(ScreenAction action);
    static bool wired(ScreenAction action);

    // Whether the shell closes the open dialogs before the opener runs (every screen but the
    // restore and the delete-all, whose openers decide it themselves).
    static bool closesOpenRoutesFirst(ScreenAction action);

    // Closes the open dialogs when closesOpenRoutesFirst, then awaits the opener; nothing when
    // the screen has no opener or the context is gone.
    static QCoro::Task<void> open(ScreenAction action, QPointer<QWidget> context);
};

// Registers the opener of every screen that exists. Called once by the shell at start-up.
void registerScreens();
