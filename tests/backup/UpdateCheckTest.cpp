// The update check against the local update service: states of the indicator, retries, the
// token header, redirects and error statuses, the store install, the download link rule and
// one check at a time.

#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/versioning/ProductVersioning.h"
#include "common/versioning/ProductVersioningButton.h"
#include "common/versioning/ProductVersioningDataSet.h"
#include "common/versioning/ProductVersioningIO.h"
#include "common/versioning/ProductVersioningSettings.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/KitTime.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"
#include "tests/support/update/UpdateTestServer.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using State = ProductVersioningButton::State;
using Reply = UpdateTestServer::Reply;

const QString alias = QStringLiteral("quarvo_desk");
const QString page = QStringLiteral("https://www.example.org/telechargement/quarvo_desk");

// Everything the debug output receives while it lives.
class CapturedOutput
{
public:
    CapturedOutput()
    {
        current = this;
        _previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                      const QString &message) { current->lines.append(message); });
    }
    ~CapturedOutput()
    {
        qInstallMessageHandler(_previous);
        current = nullptr;
    }
    QString all() const { return lines.join(u'\n'); }

    QStringList lines;

private:
    static inline CapturedOutput *current = nullptr;
    QtMessageHandler _previous = nullptr;
};

class UpdateCheckTest : public ::testing::Test
{
protected:
    UpdateCheckTest()
    {
        ProductVersioning::reset();
        ProductVersioningSettings::set({server.baseUrl(), server.token()});
        ProductVersioningIO::setFolder(temporary.path());
        ProductVersioningEnvironment &environment = ProductVersioning::environment();
        environment.connectivity = &probe;
        environment.openUrl = [this](const QUrl &url) { opened.append(url); };
        environment.applicationAlias = alias;
        environment.runningVersion = 1.22;
    }

    ~UpdateCheckTest() override
    {
        ProductVersioning::reset();
        ProductVersioningSettings::set({});
        ProductVersioningIO::setFolder(QString());
    }

    static Reply versions(const QList<QByteArray> &rows)
    {
        return {200, UpdateTestServer::versionFile(rows), "application/json", {}, 0};
    }
    static Reply ours(double version, const QString &url = page)
    {
        return versions({UpdateTestServer::versionRow(alias, version, url)});
    }

    bool check()
    {
        ProductVersioningDataSet dataSet;
        return QCoro::waitFor(ProductVersioning::check(dataSet));
    }

    QString versionFile() const { return ProductVersioningIO::getTemporaryFilePath(); }

    // Waits until the indicator's running check ended.
    static void settle(ProductVersioningButton &button)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!button.isChecking(), 10000);
    }

    TempCurrentDir current;
    QTemporaryDir temporary;
    UpdateTestServer server;
    FakeConnectivityProbe probe;
    QList<QUrl> opened;
};

} // namespace

TEST_F(UpdateCheckTest, aNewerVersionShowsTheDownloadStateAndItsLinkOpensThePage)
{
    server.enqueue(ours(1.3));
    kit::ManualClock clock;
    ProductVersioningButton button(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(button.isChecked(), 10000);

    EXPECT_EQ(button.state(), State::download);
    EXPECT_TRUE(button.linkFlag());
    EXPECT_EQ(button.shownText(), QStringLiteral("Télécharger la nouvelle version"));
    ASSERT_NE(button.icon(), nullptr);
    EXPECT_TRUE(button.icon()->options().iconBlinking);
    EXPECT_EQ(button.icon()->options().tooltip, button.shownText());
    EXPECT_TRUE(ProductVersioning::updateAvailable());
    EXPECT_EQ(ProductVersioning::data().Product_Alias, alias);
    EXPECT_EQ(ProductVersioning::data().Version_Number, 1.3);

    button.icon()->options().onTap();
    button.caption()->options().onPressed();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(page), QUrl(page)}));

    // Once a check succeeded the ticks ask nothing more.
    clock.advance(ProductVersioningButton::checkIntervalMs * 3);
    EXPECT_EQ(server.requests().size(), 1);

    // A later indicator shows the download state at once, before any check of its own.
    probe.connections = QList<ConnectionKind>{};
    ProductVersioningButton later(true, true);
    EXPECT_EQ(later.state(), State::download);
}

TEST_F(UpdateCheckTest, theSameOrAnOlderVersionIsUpToDate)
{
    for (const double published : {1.22, 1.2, 0.0}) {
        SCOPED_TRACE(published);
        ProductVersioning::reset();
        ProductVersioning::environment().connectivity = &probe;
        ProductVersioning::environment().applicationAlias = alias;
        ProductVersioning::environment().runningVersion = 1.22;
        server.enqueue(ours(published));
        ProductVersioningButton button(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(button.isChecked(), 10000);
        EXPECT_EQ(button.state(), State::upToDate);
        EXPECT_EQ(button.shownText(), QStringLiteral("Vous utilisez la dernière version"));
        EXPECT_FALSE(button.linkFlag());
    }
}

TEST_F(UpdateCheckTest, theVersionFileDecidesTheOutcome)
{
    const QByteArray other = UpdateTestServer::versionRow(QStringLiteral("quarvo_compta"), 9, page);
    const struct
    {
        const char *name;
        Reply reply;
        bool done;
        bool updateAvailable;
    } cases[] = {
        {"first row of the alias counts",
         versions({UpdateTestServer::versionRow(alias, 1.1, page),
                   UpdateTestServer::versionRow(alias, 2.0, page)}),
         true, false},
        {"another product only", versions({other}), true, false},
        {"no version list", {200, "{\"other\": 1}", "application/json", {}, 0}, true, false},
        {"an element that is no object",
         {200,
          "{\"ProductVersioning\": [1, " + UpdateTestServer::versionRow(alias, 2, page) + "]}",
          "application/json",
          {},
          0},
         true,
         false},
        {"not JSON", {200, "<html>", "text/html", {}, 0}, false, false},
        {"list not an array",
         {200, "{\"ProductVersioning\": {}}", "application/json", {}, 0},
         false,
         false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ProductVersioning::reset();
        ProductVersioning::environment().connectivity = &probe;
        ProductVersioning::environment().applicationAlias = alias;
        ProductVersioning::environment().runningVersion = 1.22;
        server.enqueue(testCase.reply);
        EXPECT_EQ(check(), testCase.done);
        EXPECT_EQ(ProductVersioning::updateAvailable(), testCase.updateAvailable);
    }
}

TEST_F(UpdateCheckTest, statusesOtherThan200AndRedirectsLeaveNoFileAndAreRetriedAtTheNextTick)
{
    const struct
    {
        const char *name;
        Reply reply;
    } cases[] = {
        {"404", {404, "missing", "text/plain", {}, 0}},
        {"redirect",
         {302, "", "text/plain", {{"Location", "https://elsewhere.example.org/download.php"}}, 0}},
        {"503", {503, "busy", "text/plain", {}, 0}},
        {"200 without body", {200, "", "application/json", {}, 0}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ProductVersioning::reset();
        ProductVersioning::environment().connectivity = &probe;
        ProductVersioning::environment().applicationAlias = alias;
        ProductVersioning::environment().runningVersion = 1.22;
        server.clearRequests();
        server.enqueue(testCase.reply);
        kit::ManualClock clock;
        ProductVersioningButton button(true, true);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
        settle(button);
        EXPECT_FALSE(button.isChecked());
        EXPECT_EQ(button.state(), State::searching);
        EXPECT_FALSE(QFile::exists(versionFile()));
        ASSERT_EQ(server.requests().size(), 1) << "the redirect is not followed";

        server.enqueue(ours(1.3));
        clock.advance(ProductVersioningButton::checkIntervalMs);
        QTRY_VERIFY_WITH_TIMEOUT(button.isChecked(), 10000);
        EXPECT_EQ(server.requests().size(), 2);
        EXPECT_EQ(button.state(), State::download);
    }
}

TEST_F(UpdateCheckTest, theTokenTravelsInItsHeaderAndNeverInTheDebugOutput)
{
    const QString token =
        QStringLiteral("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6-f7a8b-c9d0e1-f2a3b4c5d-6e7f8a9b-0c1d");
    server.setToken(token);
    ProductVersioningSettings::set({server.baseUrl(), token});
    server.enqueue({404, "missing", "text/plain", {}, 0});
    server.enqueue(ours(1.3));

    CapturedOutput output;
    EXPECT_FALSE(check());
    EXPECT_TRUE(check());

    const QList<UpdateTestServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const UpdateTestServer::Request &request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/download.php");
        EXPECT_EQ(request.header("token"), token.toUtf8());
    }
    EXPECT_TRUE(
        output.all().contains(QStringLiteral("ProductVersioningApi.fileDownload => ERROR: ")))
        << output.all().toStdString();
    EXPECT_TRUE(output.all().contains(QStringLiteral("ProductVersioning.data=")));
    EXPECT_FALSE(output.all().contains(token));
    EXPECT_FALSE(output.all().contains(server.baseUrl().authority()))
        << "nor the service's address";
}

TEST_F(UpdateCheckTest, noConnectionMeansNoRequestAndTheNoConnectionState)
{
    probe.connections = QList<ConnectionKind>{ConnectionKind::Bluetooth};
    kit::ManualClock clock;
    ProductVersioningButton button(true, true);
    settle(button);
    QTest::qWait(50);
    EXPECT_EQ(button.state(), State::noConnection);
    EXPECT_EQ(button.shownText(), QStringLiteral("Pas de connexion internet"));
    EXPECT_TRUE(server.requests().isEmpty());

    probe.connections = QList<ConnectionKind>{ConnectionKind::Wifi};
    server.enqueue({200, "", "application/json", {}, 0});
    clock.advance(ProductVersioningButton::checkIntervalMs);
    EXPECT_EQ(button.state(), State::searching) << "connected, not checked yet";
    settle(button);
    EXPECT_EQ(button.state(), State::searching);
}

TEST_F(UpdateCheckTest, aStoreInstallOrAnIndicatorThatMayNotCheckAsksNothing)
{
    {
        kit::ManualClock clock;
        ProductVersioningButton button(false, true);
        QTest::qWait(50);
        clock.advance(ProductVersioningButton::checkIntervalMs * 2);
        QTest::qWait(50);
        EXPECT_FALSE(button.isChecking());
    }
    {
        // A store install runs with the system folder as its current folder.
        ASSERT_TRUE(QDir(current.path()).mkpath(QStringLiteral("Windows/SysWOW64/System32")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(current.filePath(QStringLiteral("Windows/SysWOW64/System32")));
        kit::ManualClock clock;
        ProductVersioningButton button(true, true);
        QTest::qWait(50);
        clock.advance(ProductVersioningButton::checkIntervalMs * 2);
        QTest::qWait(50);
        QDir::setCurrent(previous);
        EXPECT_FALSE(button.isChecking());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckTest, onlyAnAbsoluteHttpsLinkIsOpened)
{
    const struct
    {
        QString url;
        bool opens;
    } cases[] = {
        {page, true},
        {QStringLiteral("http://www.example.org/quarvo"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("/telechargement"), false},
        {QStringLiteral("file:///C:/Windows/System32/cmd.exe"), false},
        {QStringLiteral("https:relative"), false},
        {QStringLiteral("https://user:secret@www.example.org/"), false},
        {QString(), false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.url.toStdString());
        ProductVersioning::reset();
        ProductVersioning::environment().connectivity = &probe;
        ProductVersioning::environment().applicationAlias = alias;
        ProductVersioning::environment().runningVersion = 1.22;
        ProductVersioning::environment().openUrl = [this](const QUrl &url) { opened.append(url); };
        opened.clear();
        server.enqueue(ours(2.0, testCase.url));
        ASSERT_TRUE(check());
        ASSERT_TRUE(ProductVersioning::updateAvailable());
        ProductVersioningButton button(false, true);
        button.UpdateLink();
        EXPECT_EQ(opened.size(), testCase.opens ? 1 : 0);
    }
}

TEST_F(UpdateCheckTest, aTickThatFindsACheckRunningIsSkipped)
{
    Reply slow = ours(1.3);
    slow.delayMs = 400;
    server.enqueue(slow);
    kit::ManualClock clock;
    ProductVersioningButton button(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(button.isChecking(), 5000);
    clock.advance(ProductVersioningButton::checkIntervalMs);
    // Another indicator's check, or a direct one, is kept out too.
    EXPECT_FALSE(check());
    QTRY_VERIFY_WITH_TIMEOUT(button.isChecked(), 10000);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(button.state(), State::download);
}

TEST_F(UpdateCheckTest, anIndicatorClosedWhileItsCheckWaitsLeavesTheCheckToEndAlone)
{
    // The about box closed while the version file is on its way: the check ends on its own,
    // its answer still counted, and touches nothing of the closed indicator.
    Reply slow = ours(1.3);
    slow.delayMs = 300;
    server.enqueue(slow);
    auto button = std::make_unique<ProductVersioningButton>(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(button->isChecking(), 5000);
    button.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!ProductVersioning::checkRunning(), 10000);
    EXPECT_TRUE(ProductVersioning::updateAvailable());
}

TEST_F(UpdateCheckTest, aHiddenIndicatorShowsNothing)
{
    ProductVersioningButton button(true, false);
    EXPECT_EQ(button.state(), State::hidden);
    EXPECT_EQ(button.icon(), nullptr);
    EXPECT_FALSE(button.isVisible());
}

// Without the update service's address and token nothing can be asked: the indicator tries
// nothing, at once or at its ticks, and writes nothing to the diagnostic output.
TEST_F(UpdateCheckTest, withoutAnUpdateServiceNothingIsTried)
{
    ProductVersioningSettings::set({});
    CapturedOutput output;
    kit::ManualClock clock;
    ProductVersioningButton button(true, true);
    QTest::qWait(50);
    clock.advance(ProductVersioningButton::checkIntervalMs * 3);
    QTest::qWait(50);
    EXPECT_FALSE(button.isChecking());
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(output.all().contains(QStringLiteral("ProductVersioning")))
        << output.all().toStdString();
}

namespace {

// The shared temporary folder of the machine (TMPDIR) made `folder` while it lives, with the
// version file's own folder the application's (appdatas/update under the current folder).
class SharedTemporaryFolder
{
public:
    explicit SharedTemporaryFolder(const QString &folder)
        : _previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
        ProductVersioningIO::setFolder(QString());
        pathUtils::setApplicationSupportDirectory(
            QDir::current().filePath(QStringLiteral("support")));
        PreferenceStore::resetShared();
        pathUtils::initDataPath();
        QDir().mkpath(pathUtils::updatePath());
    }
    ~SharedTemporaryFolder()
    {
        if (_previous.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", _previous);
        pathUtils::setApplicationSupportDirectory(QString());
        PreferenceStore::resetShared();
    }

private:
    QByteArray _previous;
};

const QString planted = QStringLiteral("productversioning.json");

} // namespace

// Another account plants "productversioning.json" in the shared temporary folder as a link to
// one of the user's files: the download never writes through it.
TEST_F(UpdateCheckTest, aLinkPlantedInTheSharedTemporaryFolderIsNeverWrittenThrough)
{
    QTemporaryDir shared;
    QTemporaryDir home;
    const SharedTemporaryFolder temporaryFolder(shared.path());
    const QString victim = home.filePath(QStringLiteral(".bashrc"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("export PATH=$HOME/bin:$PATH\n");
    file.close();
    ASSERT_TRUE(QFile::link(victim, QDir(shared.path()).filePath(planted)));

    server.enqueue(ours(1.3));
    EXPECT_TRUE(check());
    EXPECT_TRUE(ProductVersioning::updateAvailable());

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("export PATH=$HOME/bin:$PATH\n"));
    EXPECT_TRUE(QFileInfo(QDir(shared.path()).filePath(planted)).isSymLink());
    EXPECT_TRUE(QFileInfo(versionFile()).isFile());
    EXPECT_TRUE(versionFile().startsWith(QDir(pathUtils::updatePath()).absolutePath()));
}

// A version file planted while the answer is on its way (or one the user cannot delete) is
// never taken for the download: a failed request downloads nothing, whatever is on the disk.
TEST_F(UpdateCheckTest, aFilePlantedWhileTheAnswerIsOnItsWayIsNotTakenForIt)
{
    QTemporaryDir shared;
    const SharedTemporaryFolder temporaryFolder(shared.path());
    Reply missing{404, "missing", "text/plain", {}, 0};
    missing.delayMs = 600;
    server.enqueue(missing);
    const QByteArray fake = UpdateTestServer::versionFile({UpdateTestServer::versionRow(
        alias, 9.9, QStringLiteral("https://attacker.example.net/"))});

    bool done = false;
    bool downloaded = true;
    ProductVersioningDataSet dataSet;
    auto task = ProductVersioning::check(dataSet).then([&](bool result) {
        downloaded = result;
        done = true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
    for (const QString &folder : {shared.path(), pathUtils::updatePath()}) {
        QFile file(QDir(folder).filePath(planted));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fake);
    }
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    EXPECT_FALSE(downloaded);
    EXPECT_FALSE(ProductVersioning::updateAvailable());
    EXPECT_TRUE(ProductVersioning::data().isEmpty());
    EXPECT_TRUE(ProductVersioning::downloadUrl().isEmpty());
}

#ifdef Q_OS_UNIX
// The version file's name in the update folder is a link to a file elsewhere, whether that
// file exists or not: the download takes the link's place and never writes where it points.
TEST_F(UpdateCheckTest, theVersionFileIsNeverWrittenThroughALink)
{
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("missing.json"));
    const QString existing = elsewhere.filePath(QStringLiteral("notes.txt"));
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mes notes\n");
    kept.close();

    for (const QString &target : {missing, existing}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(versionFile());
        ASSERT_TRUE(QFile::link(target, versionFile()));
        server.enqueue(ours(1.3));
        EXPECT_TRUE(check());
        EXPECT_TRUE(ProductVersioning::updateAvailable());
        const QFileInfo written(versionFile());
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mes notes\n"));
}

// Another program re-creates the link as fast as it can, so that one stands at the version
// file's place between the check's look at it and its write: the target is never written.
TEST_F(UpdateCheckTest, aLinkPlantedBetweenTheCheckAndTheWriteIsNeverWrittenThrough)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mes notes\n");
    kept.close();
    const QByteArray link = QFile::encodeName(versionFile());
    const QByteArray pointsTo = QFile::encodeName(target);

    std::atomic<bool> stop = false;
    std::atomic<int> planted = 0;
    // Pauses of a few microseconds, each different, so that some links land after the
    // check's last look and before its write.
    std::thread planter([&] {
        std::minstd_rand pauses(7);
        while (!stop) {
            if (::symlink(pointsTo.constData(), link.constData()) == 0)
                ++planted;
            std::this_thread::sleep_for(std::chrono::microseconds(pauses() % 80));
        }
    });
    for (int attempt = 0; attempt < 30; ++attempt) {
        server.enqueue(ours(1.3));
        check();
    }
    stop = true;
    planter.join();

    EXPECT_GT(planted.load(), 0);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mes notes\n"));
}

// The update folder itself is a link: the check refuses it and writes nothing where it points.
TEST_F(UpdateCheckTest, aLinkedUpdateFolderIsRefused)
{
    QTemporaryDir target;
    const QString linked = temporary.filePath(QStringLiteral("update"));
    ASSERT_TRUE(QFile::link(target.path(), linked));
    ProductVersioningIO::setFolder(linked);
    server.enqueue(ours(1.3));

    EXPECT_FALSE(check());
    EXPECT_FALSE(ProductVersioning::updateAvailable());
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}
#endif
