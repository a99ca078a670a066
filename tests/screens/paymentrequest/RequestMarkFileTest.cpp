// The invoice mark of an accepted request goes into the accounting file that holds its invoice,
// whatever other file is linked meanwhile, and a send never goes without its invoice checked.
// Every write into each accounting file is counted by the file itself (a trigger).

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/shell/WaitingWritesNotice.h"
#include "common/desktop/windows_manager/Pages.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const QByteArray markFileAccepted = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                                    R"("numFactureTiers":"FA00001","statut":"10","errors":null})";
const QString markFileSentTitle = QStringLiteral("Demande de paiement envoyée !!");
const QString markFilePendingTitle = QStringLiteral("Facture en attente de marquage");

// Every UPDATE of an invoice or a customer of `file` is counted in a table of its own.
void countMarkFileWrites(AccountingDbBuilder &file)
{
    file.execute(QStringLiteral("CREATE TABLE [QVO_TEST_WRITES] ([Row] TEXT)"));
    for (const char *table : {"BOOKDOCUMENT", "CUSTOMER"})
        file.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_%1] AFTER UPDATE ON [%1] BEGIN "
                                    "INSERT INTO [QVO_TEST_WRITES] VALUES ('%1.' || NEW.[Id]); END")
                         .arg(QLatin1String(table)));
}

qint64 markFileWrites(AccountingDbBuilder &file)
{
    return file.scalar(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]")).toLongLong();
}

} // namespace

class RequestMarkFileTest : public RequestSendTest
{
protected:
    void SetUp() override
    {
        // A held file answers "busy" to a read within 300 ms.
        QuarvoCompta::busyTimeoutMs = 300;
        RequestSendTest::SetUp();
        WritesAwaitingTheirFile::forgetAll();
        // Answers are held for as long as a test needs.
        ApiAccess.transferTimeout = std::chrono::seconds(120);
        // The keeper and its notices, wired as the shell wires them.
        AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                     &OwedAccountingWrites::writeAll};
        OwedAccountingWrites::waitingTold =
            [this](const QList<OwedAccountingWrites::WaitingWrite> &waiting) {
                tasks.push_back(tellWritesWaitingForTheirFile(&mainWindow(), waiting));
            };
        countMarkFileWrites(*accounting);

        // Another company's file: its customer and invoice have the Ids of Martin's.
        otherPath = current->filePath(QStringLiteral("societe-b.db"));
        other = std::make_unique<AccountingDbBuilder>(otherPath);
        const qint64 customer = other->addCustomer().insert();
        other->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Id] = ? WHERE [Id] = ?"),
                       {martin.accountingId, customer});
        const qint64 document = other->addInvoice()
                                    .customer(martin.accountingId)
                                    .documentRef(QStringLiteral("B-0001"))
                                    .insert();
        other->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id] = ? WHERE [Id] = ?"),
                       {invoice, document});
        countMarkFileWrites(*other);
    }
    void TearDown() override
    {
        AccountingLinkKeeper::shared().owedWrites = {};
        OwedAccountingWrites::waitingTold = nullptr;
        RequestSendTest::TearDown();
        other.reset();
        QuarvoCompta::busyTimeoutMs = 5000;
    }

    static void link(const QString &path)
    {
        ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(path)));
    }
    // The keeper's next run of the owed writes, as the shell's tick starts it once due, waited
    // for.
    static void keeperTick()
    {
        AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
        keeper.reset();
        keeper.tick();
        ASSERT_TRUE(waitFor([&] { return !keeper.working(); }));
        settle();
    }
    // "Envoyer" confirmed; URSSAF has the POST and holds its answer.
    void sendHeld()
    {
        server->holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
    }
    static bool messageShows(const QString &title)
    {
        return waitFor([&] { return topMessageTitle() == title; });
    }
    // The message telling that the mark waits for the file holding the invoice, closed.
    void expectToldWaiting()
    {
        ASSERT_TRUE(messageShows(PaymentRequestSend::markNotWrittenTitle()))
            << "told instead: " << topMessageTitle().toStdString();
        EXPECT_EQ(topMessageText(),
                  PaymentRequestSend::markWaitingMessage(request.InvoiceNo, "dp-0042"));
        answer(ModalDialogActionResults::close);
    }
    bool owed() { return storedRequest(request.Id).AtpAccountingWriteOwed.has_value(); }
    bool marked()
    {
        return invoiceSnapshot(invoice).contains(
            QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042"));
    }

    QString otherPath;
    std::unique_ptr<AccountingDbBuilder> other;
};

// The file is busy when URSSAF accepts: the mark is owed. Another company's file linked next
// lacks the invoice: the mark stays owed, the user is told once, and the keeper leaves that
// file alone, also when it is linked again at a start. Once the invoice's own file is back,
// the mark is written there, once.
TEST_F(RequestMarkFileTest, anOwedMarkWaitsThroughOtherFilesForItsOwn)
{
    sendHeld();
    {
        AccountingFileLock busy(accounting->path());
        server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
        ASSERT_TRUE(messageShows(markFileSentTitle));
        answer(ModalDialogActionResults::close);
        ASSERT_TRUE(messageShows(markFilePendingTitle));
        answer(ModalDialogActionResults::close);
    }
    ASSERT_TRUE(owed());

    link(otherPath);
    keeperTick();
    expectToldWaiting();
    EXPECT_TRUE(owed());
    EXPECT_EQ(markFileWrites(*other), 0);

    // The keeper's next run of the owed writes, once its interval has passed (reset() makes it
    // due, as the time passing does): it does not try that file again, nor tell it again.
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
    AccountingLinkKeeper::shared().reset();
    AccountingLinkKeeper::shared().tick();
    EXPECT_FALSE(AccountingLinkKeeper::shared().working());
    settle();
    EXPECT_EQ(topMessage(), nullptr);

    // A start on the same other file: tried once more, not told again.
    link(otherPath);
    EXPECT_EQ(OwedAccountingWrites::count(), 1);
    keeperTick();
    EXPECT_EQ(topMessage(), nullptr);
    EXPECT_EQ(markFileWrites(*other), 0);
    EXPECT_TRUE(owed());

    link(accounting->path());
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    keeperTick();
    EXPECT_EQ(markFileWrites(*accounting), 1);
    EXPECT_EQ(markFileWrites(*other), 0);
    EXPECT_EQ(topMessage(), nullptr);
}

// The link changes while URSSAF's answer is on its way, and back: the invoice of the same Id
// in the other file is not marked, the user is told the mark waits for its file, and it is
// written into it once it is linked again.
TEST_F(RequestMarkFileTest, aMarkOfASendDuringAnotherLinkIsWrittenOnceItsFileIsBack)
{
    sendHeld();
    link(otherPath);
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ASSERT_TRUE(messageShows(markFileSentTitle));
    answer(ModalDialogActionResults::close);
    expectToldWaiting();
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
    EXPECT_TRUE(owed());

    keeperTick();
    EXPECT_EQ(topMessage(), nullptr) << "told once";
    EXPECT_EQ(markFileWrites(*other), 0);

    link(accounting->path());
    keeperTick();
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(markFileWrites(*accounting), 1);
    EXPECT_EQ(markFileWrites(*other), 0);
}

// The linked file is held by its program while the invoice is checked: nothing is posted, and
// the user is told the file is busy. Free again, the file says what it holds.
TEST_F(RequestMarkFileTest, aSendWhoseInvoiceCannotBeCheckedPostsNothing)
{
    link(otherPath);
    {
        AccountingFileLock busy(otherPath);
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        ASSERT_TRUE(messageShows(QStringLiteral("Envoi de la demande impossible")));
        EXPECT_EQ(topMessageText(),
                  PaymentRequestSend::uncheckedMessage(request.InvoiceNo, FailureKind::locked));
        EXPECT_TRUE(topMessageText().contains(QStringLiteral("occupé par un autre programme")));
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(RoadsInFlight::sending(request.Id));
    }
    sendAndConfirm();
    ASSERT_TRUE(messageShows(QStringLiteral("Envoi de la demande impossible")));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("préparée sur un autre fichier")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
    EXPECT_EQ(markFileWrites(*other), 0);

    link(accounting->path());
    sendAndConfirm();
    ASSERT_TRUE(messageShows(markFileSentTitle));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
}

// The send's own mark and the keeper's write of the same invoice wait together behind a long
// read of the worker: the newer takes the older's place, and the send is told what the write
// that ran did, not that the file is busy.
TEST_F(RequestMarkFileTest, aMarkWriteReplacedByTheKeepersTellsWhatTheKeepersDid)
{
    sendHeld();
    // A long read runs on the worker when the answer comes.
    std::atomic<bool> readEnds{false};
    std::function<int()> longRead = [&readEnds] {
        while (!readEnds)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    };
    QCoro::Task<AccountingRead<int>> reading =
        AccountingWorker::shared().onWorker<int>(QStringLiteral("test.longRead"), longRead);
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ASSERT_TRUE(waitFor([&] { return storedRequest(request.Id).RequestSend; }));
    // The keeper's tick comes while the send's mark waits for the worker.
    AccountingLinkKeeper::shared().tick();
    readEnds = true;
    QCoro::waitFor(reading);

    ASSERT_TRUE(messageShows(markFileSentTitle));
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
    settle();
    EXPECT_EQ(topMessage(), nullptr) << "told: " << topMessageTitle().toStdString();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(markFileWrites(*accounting), 1);
}

// No file is linked any more when URSSAF's answer comes: the mark is owed, and the user is not
// told that a program holds the file.
TEST_F(RequestMarkFileTest, aMarkWithoutALinkedFileIsNotToldBusy)
{
    sendHeld();
    AccountingFileLink::unlink();
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ASSERT_TRUE(messageShows(markFileSentTitle));
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(messageShows(markFilePendingTitle));
    EXPECT_EQ(topMessageText(),
              PaymentRequestSend::markUnlinkedMessage(request.InvoiceNo, "dp-0042"));
    EXPECT_FALSE(topMessageText().contains(QStringLiteral("occupé")));
    answer(ModalDialogActionResults::close);
    EXPECT_TRUE(owed());

    link(accounting->path());
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_EQ(markFileWrites(*accounting), 1);
}
