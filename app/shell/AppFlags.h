#pragma once

// Application-wide flags of the shell, read and written on the UI thread only.
struct AppFlags
{
    // The start-up sequence has finished: the home page is shown, window geometry is saved,
    // the "Outils" and "?" menus are enabled.
    static inline bool appInitialized = false;
    // The next shell tick (500 ms) rebuilds the menus, the window title, the status bar and
    // the home page. Set by connection changes, the connectivity watchdog, the status update
    // and the list dialogs' "Fermer" buttons.
    static inline bool shellRebuildRequested = false;
    // The dashboard reloads its figures at its next build and clears this. True at start so
    // that the first build loads them; set again after a status synchronisation and by the
    // list dialogs' "Fermer" buttons.
    static inline bool dashboardRefreshRequested = true;
    // The dashboard reads the accounting file's figures alone again at its next build and
    // clears this: another program changed the tables they are read from.
    static inline bool accountingRefreshRequested = false;
    // The home page has been built once: the about box's update indicator may check from then.
    static inline bool homePageBuilt = false;

    // Both requests at once: what closing a list dialog asks for.
    static void requestRefresh()
    {
        dashboardRefreshRequested = true;
        shellRebuildRequested = true;
    }

    // Back to the values of a process that has just started (tests run several starts).
    static void reset()
    {
        appInitialized = false;
        shellRebuildRequested = false;
        dashboardRefreshRequested = true;
        accountingRefreshRequested = false;
        homePageBuilt = false;
    }
};
