// The process is killed while it waits to mark the invoice of a send URSSAF accepted (the
// accounting program holds its file): the next start marks the invoice, once.
//
// Two processes: this suite's program runs the send road in a child (the test
// KilledSendChild, which does nothing unless the parent asks for it), and the test kills it
// with SIGKILL as soon as the request is stored as sent, while the accounting file is locked.

#include "tests/screens/paymentrequest/RequestSendTest.h"
#include "tests/support/ChildLines.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/schema/database.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <iostream>
#include <string>

#include <sys/types.h>

// The environment variable that makes KilledSendChild run.
inline constexpr const char *killedSendChildVariable = "QUARVO_KILLED_SEND_CHILD";

// What the child tells the parent before it sends.
struct KilledSendChildReady
{
    QString folder;
    qint64 request = -1;
    qint64 invoice = -1;
};

inline std::optional<KilledSendChildReady> readKilledSendChildReady(QProcess &child)
{
    const std::optional<QList<QByteArray>> words = awaitChildLine(child, "READY", 4);
    if (!words)
        return std::nullopt;
    return KilledSendChildReady{QString::fromUtf8((*words)[1]), (*words)[2].toLongLong(),
                                (*words)[3].toLongLong()};
}

// The child's part: Martin's prepared request, sent when the parent says so, the write of its
// invoice mark waiting for a file the parent holds.
class KilledSendChild : public RequestSendTest
{
};

TEST_F(KilledSendChild, sendsWhenTheParentSaysSo)
{
    if (qEnvironmentVariableIsEmpty(killedSendChildVariable))
        GTEST_SKIP() << "run by KilledSend only";
    // The kill must land while the mark waits for the file.
    QuarvoCompta::writeBusyTimeoutMs = 60000;
    server->enqueue(UrssafTestServer::Endpoint::paymentRequest,
                    {.body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                             R"("numFactureTiers":"FA00001","statut":"10","errors":null})"});
    std::cout << "READY " << current->path().toStdString() << ' ' << request.Id << ' ' << invoice
              << std::endl;
    std::string go;
    std::getline(std::cin, go);
    // The invoice is checked before the POST: the parent takes the file's lock while URSSAF's
    // answer is on its way.
    server->holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
    sendAndConfirm();
    waitFor([this] { return posts() == 1; }, 60000);
    std::cout << "POSTED" << std::endl;
    std::string locked;
    std::getline(std::cin, locked);
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    waitFor([] { return false; }, 60000);
}

class KilledSend : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QuarvoCompta::dbPath.clear();
        QuarvoCompta::connected = false;
        QuarvoCompta::linkId = 0;
        AccountingLinkKeeper::shared().reset();
        sqlite::database.reset();
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }

    // What the application does at its next start with what the accounting file is owed.
    static void writeWhatIsOwed() { QCoro::waitFor(OwedAccountingWrites::writeAll()); }

    QString folder;
};

TEST_F(KilledSend, aMarkOwedWhenTheProcessIsKilledIsWrittenOnceAtTheNextStart)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(killedSendChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A killed process leaves its allocations: they are not leaks of the code under test.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KilledSendChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    const std::optional<KilledSendChildReady> ready = readKilledSendChildReady(child);
    ASSERT_TRUE(ready.has_value()) << child.readAllStandardError().toStdString();
    folder = ready->folder;

    // Every write of an invoice mark is counted by the accounting file itself.
    const QString accountingPath = QDir(folder).filePath(QStringLiteral("compta.db"));
    std::shared_ptr<SqliteConnection> lock = SqliteConnection::open(accountingPath);
    lock->execute(QStringLiteral("CREATE TABLE [QVO_TEST_MARKS] ([IdInvoice] INTEGER)"));
    lock->execute(QStringLiteral(
        "CREATE TRIGGER [QVO_TEST_COUNT] AFTER UPDATE OF [UrssafApiIdDemandePaiement] ON "
        "[BOOKDOCUMENT] BEGIN INSERT INTO [QVO_TEST_MARKS] VALUES (NEW.[Id]); END"));
    child.write("GO\n");
    ASSERT_TRUE(child.waitForBytesWritten());
    QElapsedTimer posting;
    posting.start();
    QByteArray said;
    while (!said.contains("POSTED") && posting.elapsed() < 60000 &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        said += child.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("POSTED")) << child.readAllStandardError().toStdString();
    lock->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    child.write("LOCKED\n");
    ASSERT_TRUE(child.waitForBytesWritten());

    // Killed as soon as the acceptance is stored: the mark is then waiting for the file.
    const QString ownPath = QDir(folder).filePath(QStringLiteral("quarvo_desk.db"));
    std::shared_ptr<SqliteConnection> watch = SqliteConnection::open(ownPath);
    QElapsedTimer clock;
    clock.start();
    bool stored = false;
    while (!stored && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
        try {
            const QList<RowMap> rows = watch->query(
                QStringLiteral("SELECT [RequestSend] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
                {ready->request});
            stored = !rows.isEmpty() && rows.first().valueAt(0).toInt() == 1;
        } catch (const std::exception &) {
            // The child is writing: read again.
        }
        if (!stored)
            QThread::msleep(2);
    }
    ASSERT_TRUE(stored) << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    watch.reset();
    lock->execute(QStringLiteral("ROLLBACK"));
    const auto marks = [&] {
        return lock->query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_MARKS]"))
            .first()
            .valueAt(0)
            .toInt();
    };
    ASSERT_EQ(marks(), 0) << "killed before the file took the mark";

    // The next start: the own database and the accounting file of the killed run.
    sqlite::database = SqliteConnection::open(ownPath);
    database::checkTable();
    database::updateTable();
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accountingPath)));
    writeWhatIsOwed();
    EXPECT_EQ(marks(), 1);
    const QList<RowMap> invoice = lock->query(
        QStringLiteral("SELECT [UrssafApiIdDemandePaiement] FROM [BOOKDOCUMENT] WHERE [Id] = ?"),
        {ready->invoice});
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice.first().valueAt(0).toString(), QStringLiteral("dp-0042"));

    // Written once: nothing is owed any more.
    writeWhatIsOwed();
    EXPECT_EQ(marks(), 1);
}
