// The whole application started through its composition root in a temporary folder, over the
// accounting sample, the URSSAF stand-in and the fakes of the platform services.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/Api.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppFlags.h"
#include "app/shell/HomeView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/connection/AutoConnectBackoff.h"
#include "app/shell/menu/ScreenActions.h"
#include "app/shell/window/WindowSetup.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/frame/WindowsSetting.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/DesktopMetrics.h"
#include "host/Host.h"
#include "tests/support/StallProbe.h"
#include "tests/support/ToldFocus.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/requests/StoredRequests.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "tests/shell/ShellTestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Endpoint = UrssafTestServer::Endpoint;

namespace {

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("1.2.2.31")); }
    void TearDown() override { QCoreApplication::setApplicationVersion(QString()); }

    static bool started(AppHarness &harness, int timeoutMs = 10000)
    {
        harness.start();
        return AppHarness::waitUntil([] { return AppFlags::appInitialized; }, timeoutMs);
    }
    // Starts the application with the stand-in's credentials in the keychain; the application
    // once it holds a token and its status bar says so, else null.
    static MyApp *connected(AppHarness &harness)
    {
        MyApp &app = harness.start();
        const bool done =
            AppHarness::waitUntil([] { return ApiAccess.checkConnexion(); }) &&
            AppHarness::waitUntil([&] {
                return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
            });
        return done ? &app : nullptr;
    }
    static bool setUp(AppHarness &harness)
    {
        return AppHarness::waitUntil(
            [&] { return harness.app().windowSetup() && harness.app().windowSetup()->isDone(); });
    }
    static QStringList columnsOf(const QString &table)
    {
        QStringList names;
        SqliteStatement statement(*sqlite::database,
                                  QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        statement.bind(1, table);
        while (statement.step())
            names << statement.value(0).toString();
        return names;
    }
};

} // namespace

TEST_F(StartupTest, opensTheDataFoldersAndDatabasesAndCopiesTheCompanyNumbers)
{
    AppHarness harness;
    ASSERT_TRUE(started(harness));

    for (const QString &folder : pathUtils::dataFolders())
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_TRUE(
        QDir(harness.folder()).exists(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db")));
    ASSERT_TRUE(sqlite::database);
    for (const char *table : {"CUSTOMER", "PAYMENT_REQUEST", "PAYMENT_REQUEST_DETAIL", "DATABASE",
                              "COMBODATA", "OBJECT_CLASS", "DATABASEINFO"})
        EXPECT_FALSE(columnsOf(QString::fromLatin1(table)).isEmpty()) << table;
    EXPECT_TRUE(
        columnsOf(QStringLiteral("CUSTOMER")).contains(QStringLiteral("AtpRegistrationDate")));

    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("812345678"));
    EXPECT_EQ(setting::data->company.numsiren, QStringLiteral("812345678"));
    EXPECT_EQ(setting::data->company.numsiret, QStringLiteral("00015"));

    // The start-up trace of a first start is one write of the preference file.
    EXPECT_EQ(PreferenceStore::shared().fileWrites(), 1);
    EXPECT_FALSE(
        PreferenceStore::shared().getString(QStringLiteral("dbPath")).value_or("").isEmpty());

    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return harness.host().window().windowTitle() ==
               QStringLiteral("Quarvo Urssaf - Avance Immédiate v1.22");
    })) << harness.host().window().windowTitle().toStdString();

    // The nine dialog identifiers, registered in their order.
    const QList<Windows> &entries = WindowsManager::instance().entries();
    ASSERT_GE(entries.size(), 9);
    QStringList last;
    for (qsizetype i = entries.size() - 9; i < entries.size(); ++i)
        last << entries[i].id;
    EXPECT_EQ(last, (QStringList{"about", "setting", "urssaf_login", "customer_list",
                                 "customer_edit", "payment_request_list", "payment_request_edit",
                                 "payment_request_detail", "payment_request_search"}));
    const AppIdentity &identity = AppIdentity::current();
    EXPECT_EQ(identity.applicationAlias, QStringLiteral("quarvo_desk"));
    EXPECT_EQ(identity.versionText, QStringLiteral("1.2.2.31"));
    EXPECT_DOUBLE_EQ(identity.versionNumber, 1.22);
    EXPECT_EQ(identity.twoLineTitle, QStringLiteral("Quarvo Urssaf\nAvance Immédiate"));
    EXPECT_EQ(identity.manualFileName, QStringLiteral("quarvo_desk_desktop_manual-fr.pdf"));
}

#ifdef Q_OS_UNIX
// The data hold names, birth dates, addresses and bank details: whatever the umask, every
// folder and file the application makes at start-up is kept to its user (rwx------ and
// rw-------), and so is a data folder an earlier version left open.
TEST_F(StartupTest, everythingTheStartUpMakesIsKeptToItsUser)
{
    const mode_t previousMask = umask(022);
    AppHarness harness;
    ASSERT_TRUE(QDir(harness.folder()).mkpath(QStringLiteral("appdatas")));
    ASSERT_TRUE(QFile::setPermissions(QDir(harness.folder()).filePath(QStringLiteral("appdatas")),
                                      QFileDevice::Permissions(0x7755)));
    ASSERT_TRUE(started(harness));
    umask(previousMask);

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList made;
    for (const QString &top : {QDir(harness.folder()).filePath(QStringLiteral("appdatas")),
                               QDir(harness.folder()).filePath(QStringLiteral("support"))}) {
        made << top;
        QDirIterator entries(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            made << entries.next();
    }
    EXPECT_GE(made.size(), 14) << "the folders, the database and the preference file";
    for (const QString &path : made) {
        const QFileInfo info(path);
        EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions())
            << path.toStdString() << " is open to others";
        EXPECT_TRUE(info.permissions() & QFileDevice::ReadOwner) << path.toStdString();
    }
}
#endif

TEST_F(StartupTest, aShellRebuildLeavesAnOpenMenuOpen)
{
    ScreenActions::set(ScreenAction::customerList,
                       [](QPointer<QWidget>) -> QCoro::Task<void> { co_return; });
    AppHarness harness;
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return AppFlags::appInitialized && app.menuModel().items.size() == 4 &&
               harness.host().window().isVisible();
    }));
    DesktopMenuBarView *bar = app.container()->menuBar();
    bar->setActiveAction(bar->actions().value(1));
    QMenu *menu = bar->menuAt(1);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return menu->isVisible(); }));
    const QList<QAction *> actions = menu->actions();
    ASSERT_TRUE(actions[0]->isEnabled());
    // The dashboard's refresh checks the accounting link (and sets the flag) when it runs.
    auto *dashboard = qobject_cast<MainView *>(app.homeView());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !dashboard->refresher().isRunning(); }));

    QuarvoCompta::connected = false; // the entries change at the next rebuild
    AppFlags::shellRebuildRequested = true;
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !AppFlags::shellRebuildRequested; }));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions(), actions);
    EXPECT_FALSE(actions[0]->isEnabled()) << "updated in place";
    menu->close();
    ScreenActions::clear(ScreenAction::customerList);
}

TEST_F(StartupTest, theLoadingViewCountsFiveOfNineThenTheHomePageReplacesIt)
{
    AppHarness harness;
    MyApp &app = harness.start();
    EXPECT_EQ(kit::menuBarHeight, 0);
    QSignalSpy progress(&app, &MyApp::progressChanged);
    QSignalSpy pages(&app, &MyApp::pageChanged);
    // Texts are loaded before the first window: the loading view names the application.
    ASSERT_NE(app.loadingView(), nullptr);
    EXPECT_EQ(app.loadingView()->text(),
              QStringLiteral("Chargement de Quarvo Urssaf - Avance Immédiate en cours..."));

    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    std::vector<double> done;
    for (const QList<QVariant> &step : std::as_const(progress)) {
        done.push_back(step[0].toDouble());
        EXPECT_EQ(step[1].toDouble(), 9);
    }
    EXPECT_EQ(done, (std::vector<double>{1, 2, 3, 4, 5}));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][0].value<QWidget *>(), app.homeView());
    EXPECT_EQ(kit::menuBarHeight, 30) << "popups keep the menu bar's height clear from now on";
    EXPECT_EQ(app.page(), app.homeView());
    EXPECT_EQ(app.loadingView(), nullptr) << "the loading view is gone";
}

// Another program holds the application's own database at the start (its exclusive lock):
// the window keeps answering while the start-up waits for it off the interface thread, says so
// in French with "Réessayer", which takes the keyboard and whose focus event tells the message
// to a screen reader, and once the other program lets go, "Réessayer" starts the application.
TEST_F(StartupTest, aDatabaseHeldByAnotherProgramIsWaitedForAndRetried)
{
    ToldFocus told;
    AppHarness harness({.ownDatabase = [] {}});
    const QString path =
        QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db"));
    std::shared_ptr<SqliteConnection> other = SqliteConnection::open(path);
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));

    // A start that waited for the lock on the interface thread would stop it for the whole
    // busy timeout (5 s); the bound is far from that and from a loaded machine's gaps.
    StallProbe probe;
    probe.start();
    MyApp &app = harness.start();
    // The loading view's "Réessayer".
    const auto retry = [&app]() -> ZuIconButton * {
        if (!app.loadingView())
            return nullptr;
        for (ZuIconButton *button : app.loadingView()->findChildren<ZuIconButton *>()) {
            if (button->options().text == QStringLiteral("Réessayer"))
                return button;
        }
        return nullptr;
    };
    ASSERT_TRUE(AppHarness::waitUntil([&] { return retry() && retry()->isVisible(); }));
    probe.stop();
    EXPECT_LT(probe.longestGapMs(), 2500) << "the interface thread waited for the lock";
    EXPECT_FALSE(AppFlags::appInitialized);
    EXPECT_TRUE(app.loadingView()->failure().startsWith(
        QStringLiteral("La base de données de l'application est utilisée par un autre "
                       "programme\u00A0:")))
        << app.loadingView()->failure().toStdString();
    EXPECT_TRUE(app.loadingView()->failure().contains(QDir::toNativeSeparators(path)));
    // The keyboard on "Réessayer", the message told with it.
    const auto toldOnRetry = [&] {
        EXPECT_TRUE(AppHarness::waitUntil([&] { return retry()->hasFocus(); }));
        const std::optional<ToldFocus::Told> last = told.last();
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->object, retry());
        EXPECT_EQ(last->name, QStringLiteral("Réessayer"));
        EXPECT_EQ(last->description, app.loadingView()->failure());
    };
    toldOnRetry();

    // Still held: asked again, then told again.
    told.clear();
    QTest::mouseClick(retry(), Qt::LeftButton, {}, retry()->buttonRect().center());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return retry() && !retry()->isVisible(); }));
    EXPECT_TRUE(app.loadingView()->isTurning());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return retry() && retry()->isVisible(); }));
    EXPECT_FALSE(AppFlags::appInitialized);
    toldOnRetry();

    other->execute(QStringLiteral("ROLLBACK"));
    other.reset();
    QTest::mouseClick(retry(), Qt::LeftButton, {}, retry()->buttonRect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    EXPECT_EQ(app.page(), app.homeView());
    EXPECT_TRUE(app.startupFailure().isEmpty());
}

namespace {

// A size the window is given, as it shows on the display of the run: with its frame, never
// larger than the display's available area, and never below its minimum size.
QSize fittedSize(const QWidget &window, QSize size)
{
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return size.boundedTo(window.screen()->availableGeometry().size() - frame)
        .expandedTo(window.minimumSize());
}

} // namespace

TEST_F(StartupTest, aFirstRunOpensTheWindowAt1024By768CentredWithItsMinimumSize)
{
    AppHarness harness;
    ASSERT_TRUE(started(harness));
    ASSERT_TRUE(setUp(harness));
    MainWindow &window = harness.host().window();
    EXPECT_EQ(window.size(), fittedSize(window, QSize(1024, 768)));
    EXPECT_EQ(window.minimumSize(), QSize(900, 700));
    EXPECT_FALSE(window.isMaximized());
    const QPoint offset =
        window.frameGeometry().center() - window.screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on its display";
}

// The toolkit's own dialogs (the file dialogs of the accounting file and of the backups) speak
// French from the start, as the rest of the application does.
TEST_F(StartupTest, theToolkitsOwnDialogsSpeakFrench)
{
    AppHarness harness;
    ASSERT_TRUE(started(harness));
    for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(&harness.host().window());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(lookIn && fileName && buttons);
        // Without the shortcut marks ("&Nom de fichier :").
        const auto shown = [](const QLabel *label) {
            return QString(label->text()).remove(QLatin1Char('&'));
        };
        EXPECT_TRUE(shown(lookIn).startsWith(QStringLiteral("Voir dans")))
            << lookIn->text().toStdString();
        EXPECT_TRUE(shown(fileName).startsWith(QStringLiteral("Nom de fichier")))
            << fileName->text().toStdString();
        const bool open = mode == QFileDialog::AcceptOpen;
        const QPushButton *accept =
            buttons->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->text(),
                  open ? QStringLiteral("&Ouvrir") : QStringLiteral("&Enregistrer"));
        if (!open) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enregistrer sous"));
        }
    }
}

TEST_F(StartupTest, savedGeometryComesBackWithinTheLimits)
{
    {
        AppHarness harness;
        PreferenceStore::shared().setDouble(WindowsSetting::widthKey(), 1200);
        PreferenceStore::shared().setDouble(WindowsSetting::heightKey(), 700);
        ASSERT_TRUE(started(harness));
        ASSERT_TRUE(setUp(harness));
        EXPECT_EQ(harness.host().window().size(),
                  fittedSize(harness.host().window(), QSize(1200, 768)));
    }
    {
        AppHarness harness;
        PreferenceStore::shared().setBool(WindowsSetting::maximizedKey(), true);
        ASSERT_TRUE(started(harness));
        ASSERT_TRUE(setUp(harness));
        EXPECT_TRUE(AppHarness::waitUntil([&] { return harness.host().window().isMaximized(); }));
    }
}

TEST_F(StartupTest, aResizeBeforeTheStartUpHasEndedSavesNothingAndOneAfterItSavesAtOnce)
{
    AppHarness harness;
    harness.keychain().holdReads = true;
    harness.start();
    MainWindow &window = harness.host().window();
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return window.isVisible() && harness.keychain().pendingReads() > 0; }));
    window.resize(1100, 800);
    QTest::qWait(50);
    EXPECT_FALSE(PreferenceStore::shared().contains(WindowsSetting::widthKey()));

    harness.keychain().release();
    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    ASSERT_TRUE(setUp(harness));
    window.resize(1150, 820);
    ASSERT_TRUE(AppHarness::waitUntil(
        [] { return PreferenceStore::shared().getDouble(WindowsSetting::widthKey()) == 1150.0; }));
    EXPECT_EQ(PreferenceStore::shared().getDouble(WindowsSetting::heightKey()), 820);
    EXPECT_TRUE(WindowsSetting::widthKey().startsWith(
        QDir::toNativeSeparators(harness.folder()).replace(QLatin1Char('/'), QLatin1Char('_'))));
}

TEST_F(StartupTest, connectsOnceThenSynchronisesTheOpenRequestsThenAsksForADashboardRefresh)
{
    AppHarness::Options options;
    options.credentials = true;
    options.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"),
                                 QDateTime::currentDateTime().addDays(-3), QStringLiteral("10")));
    };
    AppHarness harness(options);
    // The first token answer is late: no second request is started meanwhile.
    ApiAccess.transferTimeout = std::chrono::milliseconds(1500);
    UrssafTestServer::Reply late;
    late.behaviour = UrssafTestServer::Behaviour::hang;
    harness.server().enqueue(Endpoint::token, late);

    MyApp &app = harness.start();
    // What had happened when the late attempt ended (timed out), seen from the shell's own
    // callback: the start-up has set it by now, and no token was asked for yet.
    struct FirstAttempt
    {
        bool ended = false;
        qsizetype tokenRequests = 0;
        int refreshesStarted = 0;
    };
    auto first = std::make_shared<FirstAttempt>();
    ApiAccess.onConnexionChange = [first, &harness, app = QPointer<MyApp>(&app),
                                   shell = ApiAccess.onConnexionChange](bool connected) {
        if (!first->ended) {
            first->ended = true;
            first->tokenRequests = harness.server().requests(Endpoint::token).size();
            auto *dashboard = app ? qobject_cast<MainView *>(app->homeView()) : nullptr;
            first->refreshesStarted = dashboard ? dashboard->refresher().startedCount() : -1;
        }
        if (shell)
            shell(connected);
    };
    ASSERT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    // The dashboard takes each refresh request at its next build: count its refreshes.
    auto *dashboard = qobject_cast<MainView *>(app.homeView());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return dashboard->refresher().endedCount() >= 1 && !dashboard->refresher().isRunning();
    }));
    // While the first answer was awaited, however long the machine took: one token request,
    // and the start-up's refresh alone.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return first->ended; }));
    EXPECT_EQ(first->tokenRequests, 1);
    EXPECT_EQ(first->refreshesStarted, 1);

    // Once the late answer has timed out and the back-off's first wait is over, a tick connects.
    ASSERT_TRUE(AppHarness::waitUntil([] { return ApiAccess.checkConnexion(); }));
    EXPECT_EQ(harness.server().requests(Endpoint::token).size(), 2);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return dashboard->refresher().endedCount() == 2; }));
    const QList<UrssafTestServer::Request> searches = harness.server().requests(Endpoint::search);
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(searches[0].body)
                  .object()
                  .value(QStringLiteral("idDemandePaiements"))
                  .toArray(),
              QJsonArray{QStringLiteral("DEMANDE-1")});
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
}

// The system's report of the network never changes (no network, from the start to the end, as
// a backend that keeps its first answer says): the application connects by itself all the
// same, and its status bar tells what the last exchange with URSSAF gave: "Déconnecté" once a
// call the user asked for went unanswered, "Connecté à l'Urssaf" again once the keeper, at its
// back-off pace, reached URSSAF.
TEST_F(StartupTest, theStatusBarTellsTheLastExchangeWhateverTheNetworkReport)
{
    AppHarness::Options options;
    options.credentials = true;
    options.ownDatabase = [] {
        storeRequest(sentRequest(QStringLiteral("DEMANDE-1"),
                                 QDateTime::currentDateTime().addDays(-3), QStringLiteral("10")));
    };
    AppHarness harness(options);
    harness.network().connections = QList<ConnectionKind>{};
    MyApp *started = connected(harness);
    ASSERT_NE(started, nullptr) << "not connected, though URSSAF answers";
    MyApp &app = *started;
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return harness.server().requests(Endpoint::search).size() == 1; }));

    // URSSAF out of reach: the status update the user asks for gets no answer.
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    QAction *update = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QMenu *functions = app.container()->menuBar()->menuAt(1);
        for (QAction *entry : functions ? functions->actions() : QList<QAction *>())
            if (entry->text() == QStringLiteral("Mise à jour du statut des demandes"))
                update = entry;
        return update && update->isEnabled();
    }));
    update->trigger();
    ZuDialogButtons *told = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        told = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        return told != nullptr;
    }));
    EXPECT_EQ(told->titleText()->text(), QStringLiteral("Mise à jour impossible"));
    EXPECT_FALSE(ApiAccess.isConnected());
    EXPECT_TRUE(AppHarness::waitUntil(
        [&] { return app.statusBar()->connectionText() == QStringLiteral("Déconnecté"); }));
    Pages::popUntilRoot(&app.window());

    // URSSAF answers again; the report still says no network.
    ApiAccess.apiBaseUrl = harness.server().baseUrl();
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
}

// URSSAF refuses the token on a call: it is dropped as a logout drops it, the status bar says
// so, the main loop's tick asks for a new one, and the call is not made again.
TEST_F(StartupTest, aTokenRefusedOnACallIsDroppedAndANewOneIsAskedFor)
{
    AppHarness harness({.credentials = true});
    MyApp *started = connected(harness);
    ASSERT_NE(started, nullptr) << "not connected";
    MyApp &app = *started;
    harness.server().enqueue(Endpoint::search, UrssafTestServer::unauthorized());
    // The new token takes its time, so that the disconnected state can be seen.
    harness.server().enqueue(Endpoint::token,
                             UrssafTestServer::answeringAfter(std::chrono::milliseconds(3000)));

    const ApiResponse refused = QCoro::waitFor(Api::search(QStringLiteral("{}")));

    EXPECT_EQ(refused.httpStatus, 401);
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_TRUE(AppHarness::waitUntil(
        [&] { return app.statusBar()->connectionText() == QStringLiteral("Déconnecté"); }));
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return harness.server().requests(Endpoint::token).size() == 2;
    })) << "the main loop's tick asks for a new token";
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
    EXPECT_EQ(harness.server().posts(Endpoint::search), 1) << "nothing is sent again";
}

TEST_F(StartupTest, refusedCredentialsAreNotSentAgainUntilTheyChange)
{
    AppHarness::Options options;
    options.credentials = true;
    AppHarness harness(options);
    harness.keychain().entries.insert(
        ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), harness.folderIdentity()),
        QStringLiteral("wrong"));
    harness.start();
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return harness.server().requests(Endpoint::token).size() == 1; }));
    QElapsedTimer sinceRefusal;
    sinceRefusal.start();
    QTest::qWait(2000);
    EXPECT_EQ(harness.server().requests(Endpoint::token).size(), 1);

    // As the credentials dialog does.
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    ASSERT_TRUE(AppHarness::waitUntil([] { return ApiAccess.checkConnexion(); }));
    EXPECT_LT(sinceRefusal.elapsed(), AutoConnectBackoff::firstDelayMs)
        << "at once, not once the back-off's first wait is over";
    EXPECT_EQ(harness.server().requests(Endpoint::token).size(), 2);
}

TEST_F(StartupTest, withoutAnAccountingDatabaseTheListEntriesStayOffAndDialogsTurnThemOff)
{
    ScreenActions::set(ScreenAction::customerList,
                       [](QPointer<QWidget>) -> QCoro::Task<void> { co_return; });
    const auto customersEntry = [](MyApp &app) -> std::optional<bool> {
        for (const DesktopMenuBarItem &menu : app.menuModel().items)
            for (const DesktopMenuBarItem &entry : menu.menus)
                if (entry.label == QStringLiteral("Inscrire vos clients"))
                    return entry.enabled;
        return std::nullopt;
    };
    {
        AppHarness::Options options;
        options.accountingFile = false;
        AppHarness harness(options);
        MyApp &app = harness.start();
        ASSERT_TRUE(AppHarness::waitUntil(
            [&] { return AppFlags::appInitialized && app.menuModel().items.size() == 4; }));
        EXPECT_FALSE(QuarvoCompta::connected);
        EXPECT_EQ(customersEntry(app), std::optional<bool>(false));
    }
    {
        AppHarness harness;
        MyApp &app = harness.start();
        ASSERT_TRUE(AppHarness::waitUntil([&] { return customersEntry(app) == true; }));
        WindowsManager::instance().open(QStringLiteral("payment_request_list"));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(AppHarness::waitUntil([&] { return customersEntry(app) == false; }));
        EXPECT_LT(clock.elapsed(), 2500) << "at a shell tick (every 500 ms)";
        WindowsManager::instance().close(QStringLiteral("payment_request_list"));
        EXPECT_TRUE(AppHarness::waitUntil([&] { return customersEntry(app) == true; }));
    }
    ScreenActions::clear(ScreenAction::customerList);
}
