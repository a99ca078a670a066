#pragma once

#include "tests/support/realwindow/RealDesktop.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class UrssafTestServer;

// The suites of the application in real windows: one desktop (RealDesktop) per suite, a fresh
// application per test, each in a folder of its own with the sample accounting file beside it.
class RealWindowTest : public ::testing::Test
{
protected:
    static QSize screenSize() { return QSize(1366, 768); }

    static void startDesktop(QSize screen);
    static void stopDesktop();
    static RealDesktop &desktop();

    void SetUp() override;

    // Starts the application from `folder` (the test's folder when empty); fails the test when
    // it does not show (with `shell`, with its menus: see RealApp::start).
    RealApp &start(const QString &folder = {}, bool shell = true);
    // Starts the application connected to the local URSSAF stand-in (urssaf(), made for the
    // test): its credentials stored and confirmed for the sample accounting file, which is
    // linked from the start, and the customer of code `registered` (when given) registered.
    // Fails the test when it does not show with its menus.
    RealApp &startConnected(const QString &registered = {});
    UrssafTestServer &urssaf() { return *_urssaf; }
    RealApp &app() { return *_apps.back(); }
    // The sample accounting file, outside the application's folder.
    QString accountingFile() const;
    QString folder() const { return _folder.path(); }

    // The focus once it differs from `before` (an empty object when it did not change).
    QJsonObject focusChangedFrom(const QJsonObject &before);
    // Presses `key`, then gives the focus it led to.
    QJsonObject focusAfter(const QString &key);
    // The focus once the application gives it to something.
    QJsonObject someFocus();

    bool hasWindow(const QString &title);
    // The first link of the sample accounting file, from the home panel's button pressed as a
    // screen reader presses it, typed in the file dialog; returns once the buttons bar shows.
    void linkSampleFile();
    static bool sameObject(const QJsonObject &a, const QJsonObject &b);

    static QString nameOf(const QJsonObject &object);
    static QString descriptionOf(const QJsonObject &object);
    // The object as one line of JSON, for a failure's message.
    static std::string shape(const QJsonObject &object);

    // Presses the button `name` as a screen reader presses it.
    void press(const QString &name);
    // Waits until a window titled `window` shows, or has gone.
    void opens(const QString &window);
    void closes(const QString &window);
    // The last focus event once it names `name` and has settled there (what it was else).
    QJsonObject lastFocusSettledOn(const QString &name);

    ~RealWindowTest() override;

private:
    RealApp &launch(std::unique_ptr<RealApp> app, bool shell);

    QTemporaryDir _folder;
    std::unique_ptr<UrssafTestServer> _urssaf;
    std::vector<std::unique_ptr<RealApp>> _apps;
};

// The main window's title begins with this.
inline const QString mainTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
inline const QString settingsTitle = QStringLiteral("Paramètres de l'application");
inline const QString customersWindow = QStringLiteral("Liste des clients");
// The window of "Connexion à l'Urssaf".
inline const QString credentialsWindow = QStringLiteral("Connexion à l'API tiers de prestation");
inline const QString registrationWindow =
    QStringLiteral("Inscription d'un client au service Tiers de Prestation");
// The first row of the customer list of the sample accounting file.
inline const QString sampleFirstRow =
    QStringLiteral("CL001, Mme DUBOIS Camille, 69002 Lyon (FRANCE), non inscrit");
