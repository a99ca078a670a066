#pragma once

#include "app/shell/MyApp.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"
#include "tests/support/fakes/FakeFileDialogService.h"
#include "tests/support/fakes/FakeUrlLauncher.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AccountingDbBuilder;
class HarnessSecureStore;
class MainView;
class Host;

// Runs the whole application through its composition root (Host) as a test or a review tool
// does: in a fresh temporary folder made the current folder (data folders, own database), with
// its own preference store, an accounting file at the accounting program's default location,
// the local URSSAF stand-in as the API, an in-memory keychain, a connectivity the run sets and
// a URL launcher that records. Every process-wide state the start-up sets is put back to that
// of a fresh process first. One harness at a time; UI thread only.
class AppHarness
{
public:
    struct Options
    {
        // An accounting file at the default location (filled by `accounting`, else the
        // sample); none when false.
        bool accountingFile = true;
        std::function<void(AccountingDbBuilder &)> accounting;
        // Where that file is made: the default location (found at start-up), or a folder of its
        // own that only a user's choice links (the default location then holds no file).
        bool accountingAtDefaultLocation = true;
        // The keychain holds the stand-in's credentials as the data folder's own, confirmed (as
        // a previous run left them) for the numbers of the accounting file's company, which the
        // start-up copies.
        bool credentials = false;
        // Writes rows into the own database before the start (the file and its tables are
        // made first, as a previous run left them).
        std::function<void()> ownDatabase;
        MyApp::Options app;
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness &) = delete;
    AppHarness &operator=(const AppHarness &) = delete;

    QString folder() const { return _folder.path(); }
    // The accounting file made for the run (see Options), and the accounting program's default
    // location.
    QString accountingPath() const;
    QString defaultAccountingPath() const;
    QString preferenceFile() const;

    UrssafTestServer &server() { return *_server; }
    HarnessSecureStore &keychain() { return *_keychain; }
    FakeConnectivityProbe &network() { return *_network; }
    FakeUrlLauncher &urls() { return *_urls; }
    // The file dialogs: each answers the next scripted choice (a cancel when none is left).
    FakeFileDialogService &fileDialogs() { return *_fileDialogs; }

    // Starts the host and the application (the event loop is the caller's).
    MyApp &start();
    Host &host() { return *_host; }
    MyApp &app();

    // Runs the event loop until `done` holds (true) or `timeoutMs` has passed (false). The
    // default is generous: sanitized builds on a loaded two-core machine are slow, and a wait
    // that succeeds ends as soon as `done` holds.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

    // The dashboard when it is the home view, else null.
    static MainView *dashboardOf(MyApp &app);

    // Every process-wide state of the application put back to that of a fresh process.
    static void resetProcessState();

    // Makes the own database of the data folder with its tables, as a previous run left it,
    // runs `write` on it, then closes it for the start-up to open. Gives the folder's identity
    // (DataFolderIdentity), which names its credentials in the keychain.
    static QString prepareOwnDatabase(const std::function<void()> &write);
    // Writes into the own database that the stand-in's credentials were confirmed for the
    // numbers of the company of `accountingFile` (none when empty).
    static void confirmCredentials(const QString &accountingFile);
    // The data folder's identity, once its own database is made (prepareOwnDatabase or a
    // start); "" before.
    QString folderIdentity() const { return _folderIdentity; }

private:
    Options _options;
    QTemporaryDir _folder;
    QString _folderIdentity;
    QString _previousFolder;
    std::unique_ptr<UrssafTestServer> _server;
    std::shared_ptr<HarnessSecureStore> _keychain;
    FakeConnectivityProbe *_network = nullptr;
    FakeUrlLauncher *_urls = nullptr;
    FakeFileDialogService *_fileDialogs = nullptr;
    std::unique_ptr<Host> _host;
};
