// Every outside failure reaches the user in French: one road per failure, made for real (a
// damaged or locked file, a disk that fills up, a database that refuses a write), and no text
// the user is shown holds SQLite's or the toolkit's English error text.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/frame/DesktopLoadingView.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "host/Host.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/screens/support/ScreenTest.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/fakes/FullDiskFileDialogs.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

// What SQLite and the toolkit say of a failure, in English: none of it is for the user.
QStringList englishTexts()
{
    QStringList texts;
    // SQLite's primary error codes run from 1 to 28. 0 is success, and the row and done codes, 100
    // and 101, are no failures, so their texts are left out.
    for (int code = 1; code <= 28; ++code)
        texts << QString::fromUtf8(sqlite3_errstr(code));
    // Fragments that can appear inside longer messages. The search is a case-sensitive `contains`,
    // so each must be written with the case the message would have.
    texts << QStringLiteral("Unknown error") << QStringLiteral("SQLite")
          << QStringLiteral("statement") << QStringLiteral("malformed")
          << QStringLiteral("no such table") << QStringLiteral("No space left")
          << QStringLiteral("Permission denied") << QStringLiteral("File too large");
    // Every string contains the empty string, so one empty entry would make each road fail
    // whatever it shows.
    texts.removeAll(QString());
    return texts;
}

QStringList damagedOwnDatabaseAtStartUp()
{
    // The harness gets a step for the own database that does nothing; the file is written by hand
    // below, before start() lets the application open it.
    AppHarness harness({.ownDatabase = [] {}});
    QFile database(
        QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db")));
    EXPECT_TRUE(database.open(QIODevice::WriteOnly));
    // 8192 bytes of 'X' lack the header that begins every SQLite database file, so SQLite refuses
    // to read it as a database. The file is closed before the start so that the bytes are really
    // in it.
    database.write(QByteArray(8192, 'X'));
    database.close();
    MyApp &app = harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([&] { return !app.startupFailure().isEmpty(); }));
    DesktopLoadingView *loading = app.loadingView();
    if (!loading)
        return {QStringLiteral("no loading view")};
    EXPECT_FALSE(loading->isTurning()) << "no spinner turns once the start-up stopped";
    EXPECT_TRUE(loading->failure().contains(QStringLiteral("endommagé")));
    // The user must be able to find the file, so the message has to name its path, written with
    // the separators of the platform.
    EXPECT_TRUE(loading->failure().contains(QDir::toNativeSeparators(
        QDir(harness.folder()).filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db")))));
    return visibleTexts(loading);
}

// The dashboard once the accounting figures were refused by `trouble` on its file.
QStringList dashboardOver(const std::function<void(const QString &)> &trouble, FailureKind expected)
{
    // The harness comes first because it provides the accounting file, and `trouble` must have
    // changed that file before start() reads it.
    AppHarness harness;
    trouble(harness.accountingPath());
    MyApp &app = harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        MainView *view = AppHarness::dashboardOf(app);
        // Both conditions are needed: the failure has the expected kind, and the refresher has
        // stopped. Texts read while it still runs could be those of an unfinished refresh.
        return view && view->datas().accountingFailure() == expected &&
               !view->refresher().isRunning();
    }));
    // Without a dashboard the list is empty, which the test rejects for each road.
    return AppHarness::dashboardOf(app) ? visibleTexts(AppHarness::dashboardOf(app))
                                        : QStringList{};
}

QStringList damagedAccountingLines()
{
    return dashboardOver(
        [](const QString &path) { damageTable(path, QStringLiteral("BOOKDOCUMENTDETAIL")); },
        FailureKind::damaged);
}

QStringList accountingFileLockedAtStartUp()
{
    // Shortened before the start so that the locked file is given up after 300 ms and not after
    // the 5000 put back below. The value is static: left at 300, it would also hold for the tests
    // that run later in the process.
    QuarvoCompta::busyTimeoutMs = 300;
    AppHarness harness;
    // Taken before start() and held until the function returns. Declared after the harness, it is
    // released before the harness is torn down.
    AccountingFileLock lock(harness.accountingPath());
    MyApp &app = harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        MainView *view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected;
    }));
    QStringList texts = visibleTexts(AppHarness::dashboardOf(app));
    QuarvoCompta::busyTimeoutMs = 5000;
    return texts;
}

QStringList accountingRowTooLarge()
{
    AppHarness harness({.accounting = [](AccountingDbBuilder &db) {
        AccountingSample::fill(db, QDate::currentDate());
        // A virtual generated column is computed when it is read and takes no room in the file, so
        // the database stays small while each CUSTOMER row read whole asks for a blob of
        // 400,000,000 bytes. The sample is filled in first, and SQLite lets ALTER TABLE add a
        // generated column when it is VIRTUAL, not STORED.
        db.execute(QStringLiteral("ALTER TABLE [CUSTOMER] ADD COLUMN [Junk] BLOB GENERATED ALWAYS "
                                  "AS (zeroblob(400000000)) VIRTUAL"));
    }});
    MyApp &app = harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    QCoro::Task<void> screen =
        ScreenActions::open(ScreenAction::customerList, &harness.host().window());
    QuarvoComptaCustomerList *list = awaitFrameBody<QuarvoComptaCustomerList>();
    if (!list)
        return {QStringLiteral("no list")};
    EXPECT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded(); }));
    // Copied before the routes are popped, as the list goes away with its screen.
    const QStringList texts = visibleTexts(list);
    Pages::popUntilRoot(&app.window());
    // The coroutine that opened the screen must have ended before the harness it works on is
    // destroyed at the end of this function.
    EXPECT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
    return texts;
}

QStringList ownDatabaseRefusingARequest()
{
    AppHarness harness;
    harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    // With query_only set, SQLite refuses writes on this connection while reads still work. load()
    // can therefore run as usual, and save() is the step that fails.
    sqlite::connection().execute(QStringLiteral("PRAGMA query_only = 1"));
    PaymentRequestEdit edit(std::nullopt, std::nullopt);
    edit.load();
    edit.request()->CodeServiceType = QStringLiteral("10");
    EXPECT_EQ(edit.save(), -1);
    // The connection is shared by the application, so writing is allowed again before the harness
    // shuts down.
    sqlite::connection().execute(QStringLiteral("PRAGMA query_only = 0"));
    return {edit.saveError};
}

QStringList diskFullDuringABackup()
{
    AppHarness harness;
    harness.start();
    EXPECT_TRUE(AppHarness::waitUntil([] { return AppFlags::appInitialized; }));
    FullDiskFileDialogs fullDisk;
    fullDisk.limit = 16;
    fullDisk.choices = {QDir(harness.folder()).filePath(QStringLiteral("backup.json"))};
    const auto controler = std::make_shared<BackupControler>();
    controler->fileDialogs = &fullDisk;
    // waitFor runs an event loop until the backup task has ended, so its result and lastError()
    // are final on the next lines.
    EXPECT_FALSE(QCoro::waitFor(controler->backup(QStringLiteral("backup.json"), {})));
    fullDisk.restore();
    return {controler->lastError()};
}

} // namespace

// Each road builds its own application, causes one failure and returns the texts the user would
// see. All of them are then searched for the same list of English texts.
TEST(OutsideFailureTextTest, noTextShownForAnOutsideFailureHoldsTheEnglishErrorText)
{
    const struct
    {
        const char *failure;
        std::function<QStringList()> shown;
    } roads[] = {
        {"own database damaged at start-up", damagedOwnDatabaseAtStartUp},
        {"a page of the accounting lines damaged", damagedAccountingLines},
        {"the accounting file locked at start-up", accountingFileLockedAtStartUp},
        {"an accounting row too large to read", accountingRowTooLarge},
        {"the own database refusing a request's save", ownDatabaseRefusingARequest},
        {"the disk full while a backup is written", diskFullDuringABackup},
    };
    const QStringList english = englishTexts();
    for (const auto &road : roads) {
        SCOPED_TRACE(road.failure);
        const QStringList shown = road.shown();
        // An empty list would pass the search below without having shown anything, so it counts as
        // a failure of the road itself.
        ASSERT_FALSE(shown.isEmpty());
        // Joined with a line break, so that the end of one text and the start of the next cannot
        // together form a match.
        const QString all = shown.join(u'\n');
        for (const QString &text : english)
            EXPECT_FALSE(all.contains(text))
                << "shows \"" << text.toStdString() << "\" in: " << all.toStdString();
    }
}
