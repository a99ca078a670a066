// The process is killed while its POST of a payment request waits for URSSAF's answer (URSSAF
// takes the request): the next start keeps the send in doubt, and its "Envoyer" looks the
// request up instead of posting it again: one POST in all.
//
// Two processes: this suite's program runs the send road in a child (the test
// InFlightSendChild, which does nothing unless the parent asks for it) against the parent's
// URSSAF stand-in, which holds the answer; the parent kills the child with SIGKILL once the
// body has arrived, then opens the killed run's files as the next start does.

#include "tests/screens/paymentrequest/RequestSendDoubtTest.h"
#include "tests/support/ChildLines.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/schema/database.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <iostream>
#include <optional>

#include <sys/types.h>

// The environment variable that makes InFlightSendChild run: the address of the parent's
// URSSAF stand-in.
inline constexpr const char *inFlightSendChildVariable = "QUARVO_IN_FLIGHT_SEND_CHILD";

// What the child tells the parent before it sends: its folder and the request's Id.
struct InFlightSendChildReady
{
    QString folder;
    qint64 request = -1;
};

inline std::optional<InFlightSendChildReady> readInFlightSendChildReady(QProcess &child)
{
    const std::optional<QList<QByteArray>> words = awaitChildLine(child, "IN-FLIGHT", 3);
    if (!words)
        return std::nullopt;
    return InFlightSendChildReady{QString::fromUtf8((*words)[1]), (*words)[2].toLongLong()};
}

// The child's part: Martin's prepared request, sent from its row's "Envoyer" to the parent's
// URSSAF, whose answer never comes before the kill.
class InFlightSendChild : public RequestSendTest
{
};

TEST_F(InFlightSendChild, sendsToTheParentsURSSAF)
{
    const QString address = qEnvironmentVariable(inFlightSendChildVariable);
    if (address.isEmpty())
        GTEST_SKIP() << "run by InFlightSendKilled only";
    ApiAccess.apiBaseUrl = QUrl(address);
    ApiAccess.transferTimeout = std::chrono::seconds(120);
    std::cout << "IN-FLIGHT " << current->path().toStdString() << ' ' << request.Id << std::endl;
    sendAndConfirm();
    waitFor([] { return false; }, 120000);
}

class InFlightSendKilled : public RequestSendDoubtTest
{
protected:
    void TearDown() override
    {
        RequestSendDoubtTest::TearDown();
        if (!childFolder.isEmpty())
            QDir(childFolder).removeRecursively();
    }

    QString childFolder;
};

TEST_F(InFlightSendKilled, theNextSendLooksTheRequestUpFirst)
{
    server->keepPaymentRequests();
    server->holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(inFlightSendChildVariable),
                       server->baseUrl().toString());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A killed process leaves its allocations: they are not leaks of the code under test.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=InFlightSendChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    const std::optional<InFlightSendChildReady> ready = readInFlightSendChildReady(child);
    ASSERT_TRUE(ready.has_value()) << child.readAllStandardError().toStdString();
    childFolder = ready->folder;

    // Killed once URSSAF has the whole body, before its answer.
    ASSERT_TRUE(waitFor(
        [this] { return server->requests(UrssafTestServer::Endpoint::paymentRequest).size() == 1; },
        60000))
        << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    // URSSAF stores it all the same.
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ASSERT_TRUE(waitFor([this] { return server->held().size() == 1; }));

    // The next start: the own database and the accounting file of the killed run.
    const QPointer<PaymentRequestList> closing(list);
    Pages::popUntilRoot(&mainWindow());
    ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
    own = SqliteConnection::open(QDir(childFolder).filePath(QStringLiteral("quarvo_desk.db")));
    sqlite::database = own;
    database::checkTable();
    database::updateTable();
    const QString accountingPath = QDir(childFolder).filePath(QStringLiteral("compta.db"));
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accountingPath)));
    request = storedRequest(ready->request);
    ASSERT_TRUE(request.AtpUnconfirmedSendDate.has_value()) << "the doubt was left behind";
    list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->dataSet().indexOfId(request.Id), 0);

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    EXPECT_EQ(topMessageText(),
              PaymentRequestSend::foundMessage(request.InvoiceNo, QStringLiteral("dp-ledger-1")));
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1) << "one POST in all";
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"));
    std::shared_ptr<SqliteConnection> file = SqliteConnection::open(accountingPath);
    const QList<RowMap> invoice = file->query(
        QStringLiteral("SELECT [UrssafApiIdDemandePaiement] FROM [BOOKDOCUMENT] WHERE [Id] = ?"),
        {stored.IdInvoice});
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice.first().valueAt(0).toString(), QStringLiteral("dp-ledger-1"));
}
