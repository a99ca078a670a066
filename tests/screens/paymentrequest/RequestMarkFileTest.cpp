// The invoice mark of an accepted request goes into the accounting file that holds its invoice,
// whatever other file is linked meanwhile, and a send never goes without its invoice checked.

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

// The file is busy when URSSAF accepts: the mark is owed. Another company's file linked next
// lacks the invoice: the mark stays owed, the user is told once, and the keeper leaves that
// file alone, also when it is linked again at a start. Once the invoice's own file is back,
// the mark is written there, once.
TEST_F(RequestMarkFileTest, anOwedMarkWaitsThroughOtherFilesForItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    ASSERT_TRUE(owed());

    link(otherPath);
    keeperTick();
    expectToldWaiting();
    EXPECT_TRUE(owed());
    EXPECT_EQ(markFileWrites(*other), 0);

    // The keeper's next run of the owed writes, once its interval has passed (reset() makes it
    // due, as the time passing does): it does not try that file again (none is counted), nor
    // tell it again; its look at what the file holds writes nothing.
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
    AccountingLinkKeeper::shared().reset();
    AccountingLinkKeeper::shared().tick();
    ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
    settle();
    EXPECT_EQ(markFileWrites(*other), 0);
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
    EXPECT_EQ(topMessageText(), PaymentRequestSend::notInLinkedFileMessage(request.InvoiceNo));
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
