#pragma once

#include <QString>

// The application's identity: set once at start-up (AppIdentity::set, from the shell's init)
// and read by the window title, the menus, the about box, the backup header, the update check
// and the link launchers. Used from the UI thread only.
struct AppIdentity
{
    // "Quarvo Urssaf - Avance Immédiate".
    QString applicationTitle;
    // "Quarvo Urssaf" and "Avance Immédiate" on two lines.
    QString twoLineTitle;
    // "quarvo_desk": the stem of the database file and of the manual's name.
    QString applicationAlias;
    // The executable's product version up to the first "+" ("1.2.2.31").
    QString versionText;
    // The version as a number (product::packageVersionOf of the version text: 1.22).
    double versionNumber = 0;
    // Host name of the product web site.
    QString webSiteHost;
    // Host name the user manual is downloaded from.
    QString downloadHost;
    // The alias followed by "_desktop_manual-fr.pdf".
    QString manualFileName;

    // The identity of this product for a version text (the application version of the run).
    static AppIdentity forVersion(const QString &versionText);

    // The identity in force; empty until set() ran.
    static const AppIdentity &current();
    static void set(AppIdentity identity);
};
