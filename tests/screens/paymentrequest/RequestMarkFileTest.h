#pragma once

// The fixture of the invoice marks' tests: Martin's request prepared on the linked file, and
// another company's file whose customer and invoice have the Ids of Martin's. Every write into
// each accounting file is counted by the file itself (a trigger).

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

inline const QByteArray markFileAccepted =
    R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
    R"("numFactureTiers":"FA00001","statut":"10","errors":null})";
inline const QString markFileSentTitle = QStringLiteral("Demande de paiement envoyée\u00A0!!");
inline const QString markFilePendingTitle = QStringLiteral("Facture en attente de marquage");

// Every UPDATE of an invoice or a customer of `file` is counted in a table of its own.
inline void countMarkFileWrites(AccountingDbBuilder &file)
{
    file.execute(QStringLiteral("CREATE TABLE [QVO_TEST_WRITES] ([Row] TEXT)"));
    for (const char *table : {"BOOKDOCUMENT", "CUSTOMER"})
        file.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_%1] AFTER UPDATE ON [%1] BEGIN "
                                    "INSERT INTO [QVO_TEST_WRITES] VALUES ('%1.' || NEW.[Id]); END")
                         .arg(QLatin1String(table)));
}

inline qint64 markFileWrites(AccountingDbBuilder &file)
{
    return file.scalar(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]")).toLongLong();
}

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
    // URSSAF accepts the send while the accounting program holds the file: the request is
    // sent, its mark owed, and the user told both.
    void acceptedWhileFileHeld()
    {
        sendHeld();
        AccountingFileLock busy(accounting->path());
        server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
        ASSERT_TRUE(messageShows(markFileSentTitle));
        answer(ModalDialogActionResults::close);
        ASSERT_TRUE(messageShows(markFilePendingTitle));
        answer(ModalDialogActionResults::close);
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
    // The titles and texts the keeper's next run told, each closed.
    QStringList toldByTheKeeper()
    {
        keeperTick();
        QStringList told;
        settle();
        while (topMessage() != nullptr) {
            told.append(topMessageTitle() + QStringLiteral(": ") + topMessageText());
            answer(ModalDialogActionResults::close);
        }
        return told;
    }
    // URSSAF's client identifier Martin's row holds.
    QString rowClientId()
    {
        return accounting
            ->scalar(QStringLiteral("SELECT [UrssafApiIdClient] FROM [CUSTOMER] WHERE [Id] = ?"),
                     {martin.accountingId})
            .toString();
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
