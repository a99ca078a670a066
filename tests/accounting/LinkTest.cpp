// The link to the accounting file: finding it at start-up, checking it, and the user's own
// choice of file, which never loses a working link and never creates a file.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Tests drive the static link state of QuarvoCompta (dbPath, linkId, connected) and the path it
// remembers, against SQLite files built for each case. The start-up tests prepare the files and
// the saved path, call startUp(), then read that state; the choice tests await
// connectToFileAsync() and look at the same state afterwards. Customer counts and the registration
// write go through AccountingWorker, which shows what the worker itself can reach. Here a path
// that cannot be opened reads as empty bytes, so a before-and-after comparison also works where
// there is no file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros return from this function only, which is why it must be void: after a failed
// write the calling test is marked as failed but still goes on. Empty `bytes` leave a file of zero
// length, since opening it for writing creates it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Builds a second accounting file at `path` with the given builder options and closes it.
void makeAccountingFile(const QString &path, const AccountingDbBuilder::Options &options = {})
{
    AccountingDbBuilder other(path, options);
    // This single customer makes customerCount() answer 1 once the file is linked.
    other.addCustomer().code(QStringLiteral("Z0001")).insert();
    other.close();
}

// The customers of the linked file, counted by the accounting worker; -1 when it cannot read.
qint64 customerCount()
{
    std::function<qint64(AccountingReadContext &)> count = [](AccountingReadContext &context) {
        return context.connection()
            ->query(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]"))
            .first()
            .value(u"n")
            .toLongLong();
    };
    // waitFor runs an event loop until the read has ended, so the test can use the result at once.
    // A count is never negative, so -1 cannot be mistaken for an empty table.
    const AccountingRead<qint64> read = QCoro::waitFor(AccountingWorker::shared().read<qint64>(
        QStringLiteral("test.customers"), std::move(count)));
    return read.ok() ? read.value : -1;
}

class LinkTest : public AccountingTest
{
};

TEST_F(LinkTest, StartUpUsesTheRememberedPathFirst)
{
    const QString defaultFile = path(QStringLiteral("default/rozurorad.db"));
    // SQLite creates a missing file but not a missing folder, so the folder has to be there before
    // the builder opens its path.
    QDir().mkpath(path(QStringLiteral("default")));
    // With a second complete file in place, the checks below show that the remembered path was
    // preferred, not that it was the only file to be found.
    makeAccountingFile(defaultFile);
    ASSERT_TRUE(QuarvoCompta::savePath(accountingPath));

    startUp();

    EXPECT_EQ(QuarvoCompta::dbPath, accountingPath);
    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_NE(QuarvoCompta::linkId, 0U);
    EXPECT_TRUE(checkedAgain());
    // The key is spelled out here instead of asking loadPath(): if the key changed on both the
    // saving and the loading side, loadPath() would still agree with itself while paths already
    // stored were lost.
    EXPECT_EQ(PreferenceStore::shared().getString(fileUtils::platformPrefix() +
                                                  QStringLiteral("quarvo_compta_database_path")),
              accountingPath)
        << "stored under the installation prefix and the documented key";
}

TEST_F(LinkTest, StartUpFallsBackToTheDefaultLocation)
{
    QDir().mkpath(path(QStringLiteral("default")));
    makeAccountingFile(QuarvoCompta::defaultLocation);

    // Two ways for the remembered path to lead nowhere: nothing remembered, and a path without a
    // file. The second round starts with the link of the first one still set.
    for (const QString &remembered : {QString(), path(QStringLiteral("gone.db"))}) {
        ASSERT_TRUE(QuarvoCompta::savePath(remembered));
        startUp();
        EXPECT_EQ(QuarvoCompta::dbPath, QuarvoCompta::defaultLocation) << remembered.toStdString();
        EXPECT_TRUE(QuarvoCompta::connected);
        EXPECT_EQ(QuarvoCompta::loadPath(), remembered) << "the remembered value is kept";
    }
}

// Start-up reads the company right after opening the file: the file is checked first, and
// a file that fails is held open but not connected, so that a later check can accept it.
TEST_F(LinkTest, StartUpChecksTheFileBeforeAnythingReadsIt)
{
    const QString other = path(QStringLiteral("autre.db"));
    // A sound SQLite file with one table left out: opening it succeeds, and only a look at its
    // tables can refuse it.
    makeAccountingFile(other, {.omitTables = {QStringLiteral("BOOKDOCUMENT")}});
    ASSERT_TRUE(QuarvoCompta::savePath(other));

    startUp();
    EXPECT_FALSE(QuarvoCompta::connected) << "refused at once";
    // linkId and connected tell different things: a nonzero id means that a file is held,
    // connected means that it has passed the check. Code that needs to read must ask for the
    // second.
    EXPECT_NE(QuarvoCompta::linkId, 0U) << "held for the later checks";
    EXPECT_FALSE(checkedAgain());
    EXPECT_FALSE(QuarvoCompta::connected);
}

TEST_F(LinkTest, StartUpWithoutAnyFileIsNotConnectedAndCreatesNothing)
{
    startUp();

    EXPECT_TRUE(QuarvoCompta::dbPath.isEmpty());
    EXPECT_FALSE(QuarvoCompta::connected);
    EXPECT_EQ(QuarvoCompta::linkId, 0U);
    EXPECT_FALSE(checkedAgain());
    EXPECT_FALSE(QFileInfo::exists(QuarvoCompta::defaultLocation));
    // The folder is checked as well, because preparing the default location would leave a trace
    // even without a file in it.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("default"))));
}

TEST_F(LinkTest, ChoosingAnAccountingFileConnectsAndRemembersIt)
{
    const QString lower = path(QStringLiteral("minuscules.db"));
    // SQLite ignores case in table names, so queries work on this file as on any other; a check
    // comparing the names exactly would refuse it.
    makeAccountingFile(lower, {.lowerCaseTableNames = true});

    EXPECT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(lower)))
        << "table names in lower case";
    EXPECT_EQ(QuarvoCompta::dbPath, lower);
    EXPECT_EQ(QuarvoCompta::loadPath(), lower);
    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_TRUE(checkedAgain());
    // The customer counted is Z0001 of the chosen file; this test adds none to the fixture's own
    // file, so the worker must have moved to the new one.
    EXPECT_EQ(customerCount(), 1);
}

// Every refused choice leaves the previous accepted file in use: path, remembered path,
// link and state; the refused file is left as it was and no file is created.
TEST_F(LinkTest, ARefusedChoiceKeepsThePreviousLink)
{
    db.addCustomer().code(QStringLiteral("A0001")).insert();
    connect();
    // Taken after connect(), so that it is the id of the accepted link, and compared after each
    // refusal.
    const quint64 previous = QuarvoCompta::linkId;

    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make; // none: nothing at that path
        // Whether a regular file is expected there afterwards: false for missing.db, where none
        // may appear, and for dossier.db, which is a folder.
        bool isFile;
    };
    // The empty file is the least obvious case: SQLite opens a file of zero bytes as a valid
    // database without tables, so a successful opening proves nothing.
    const Case cases[] = {
        {"missing.db", nullptr, false},
        {"texte.db", [](const QString &p) { writeBytes(p, "ceci n'est pas une base\n"); }, true},
        {"vide.db", [](const QString &p) { writeBytes(p, {}); }, true},
        {"sans-lignes.db",
         [](const QString &p) {
             makeAccountingFile(p, {.omitTables = {QStringLiteral("BOOKDOCUMENTDETAIL")}});
         },
         true},
        {"dossier.db", [](const QString &p) { QDir().mkpath(p); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = path(QString::fromLatin1(c.name));
        if (c.make)
            c.make(chosen);
        // Empty for the missing file and for the folder, where the isFile comparison below does
        // the real work.
        const QByteArray before = bytesOf(chosen);

        EXPECT_FALSE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(chosen)));

        EXPECT_EQ(QuarvoCompta::dbPath, accountingPath);
        EXPECT_EQ(QuarvoCompta::loadPath(), accountingPath);
        EXPECT_EQ(QuarvoCompta::linkId, previous);
        EXPECT_TRUE(QuarvoCompta::connected);
        EXPECT_EQ(customerCount(), 1) << "the previous file is still read";
        EXPECT_EQ(QFileInfo(chosen).isFile(), c.isFile) << "no file created";
        EXPECT_EQ(bytesOf(chosen), before) << "the refused file is not changed";
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.db"))));
}

TEST_F(LinkTest, ACheckAfterTheFileWentAwayDisconnects)
{
    connect();
    db.close();
    // On Unix a removed file stays readable through a handle that is already open, so a check that
    // only queried the connection could still succeed; the path itself has to be looked at.
    ASSERT_TRUE(QFile::remove(accountingPath));

    EXPECT_FALSE(checkedAgain());
    EXPECT_FALSE(QuarvoCompta::connected);
    EXPECT_FALSE(QFileInfo::exists(accountingPath)) << "the check does not create the file again";
}

TEST_F(LinkTest, DataSetsWithoutAnAccountingFileNeverUseTheMainDatabase)
{
    // No connect() came before, so the data set gets no connection, and fill() has to throw
    // instead of turning to another database.
    QuarvoComptaCustomerDataSet customers;
    EXPECT_FALSE(customers.sqlitedatabase);
    EXPECT_THROW(customers.fill(), SqlError);
    EXPECT_THROW(QuarvoComptaCustomerDataSet::writeRegistration(
                     nullptr, false, {.id = 1}, QStringLiteral("x"), QDateTime::currentDateTime()),
                 SqlError);
}

TEST_F(LinkTest, SelectingAFileAnswersAnExistingChosenPathOnly)
{
    FakeFileDialogService dialogs;
    // One answer for each call, in this order: cancelled, a path without a file, an existing file.
    dialogs.choices = {std::nullopt, path(QStringLiteral("absent.db")), accountingPath};

    EXPECT_EQ(QCoro::waitFor(QuarvoCompta::dbSelectFile(dialogs)), QString()) << "cancelled";
    EXPECT_EQ(QCoro::waitFor(QuarvoCompta::dbSelectFile(dialogs)), QString()) << "no file there";
    EXPECT_EQ(QCoro::waitFor(QuarvoCompta::dbSelectFile(dialogs)), accountingPath);

    ASSERT_EQ(dialogs.requests.size(), 3);
    const FakeFileDialogService::Request &request = dialogs.requests.first();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.types.label,
              QString::fromUtf8("fichier de base de données de Quarvo Compta"));
    EXPECT_EQ(request.types.extensions, QStringList{QStringLiteral("db")});
    EXPECT_TRUE(request.initialFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("absent.db"))));
}

// The accounting program may hold its write lock for a moment: the worker's write waits for
// it instead of failing at once.
TEST_F(LinkTest, TheAccountingFileIsOpenedWithABusyTimeout)
{
    const qint64 customer = db.addCustomer().code(QStringLiteral("A0001")).insert();
    // The builder's own connection is closed first, so that the only competing lock is the one
    // taken by the thread below.
    db.close();
    setting::data->customer.showAll = true;
    connect();

    std::atomic<bool> locked = false;
    std::thread accountingProgram([&] {
        sqlite3 *other = nullptr;
        sqlite3_open(accountingPath.toUtf8().constData(), &other);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // Set after BEGIN EXCLUSIVE, and awaited by the test before it writes, so the write starts
        // while the other connection is in its transaction. It is atomic because two threads use
        // it.
        locked = true;
        // The write is held up for about 300 ms, so it succeeds only if the connection's busy
        // timeout is longer than that.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    while (!locked)
        std::this_thread::yield();

    std::function<QuarvoComptaWriteResult(const std::shared_ptr<SqliteConnection> &)> write =
        [customer](const std::shared_ptr<SqliteConnection> &connection) {
            return QuarvoComptaCustomerDataSet::writeRegistration(
                connection, true, {.id = customer}, QStringLiteral("id"),
                QDateTime::currentDateTime());
        };
    const AccountingRead<QuarvoComptaWriteResult> result =
        QCoro::waitFor(AccountingWorker::shared().write<QuarvoComptaWriteResult>(
            QStringLiteral("test.registration"), std::move(write)));
    // Joined before the checks: destroying a thread that is still joinable ends the whole program.
    accountingProgram.join();
    EXPECT_TRUE(result.ok()) << "waited for the lock instead of failing: "
                             << result.error.toStdString();
    EXPECT_EQ(result.value, QuarvoComptaWriteResult::written);
}

} // namespace
