// The linked accounting file replaced on disk while the application runs (an accounting program
// that saves by writing a new file and renaming it over its own, a restore, a copy put in its
// place): "Envoyer" judges the file then at the path, never the one its connections had open.
// Another provider's file or a damaged one gets nothing posted, nothing written, and the user
// is told why; a copy of the same file is sent, and its mark lands in that copy.

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/screens/support/PrintQString.h"

#include <optional>

class RequestFileReplacedTest : public RequestMarkFileTest
{
protected:
    void SetUp() override
    {
        RequestMarkFileTest::SetUp();
        setting::data->company.numnova = QStringLiteral("812345678");
        link(accounting->path());
        replacing.emplace(accounting->path());
    }

    // The file as it was put back, linked again by the keeper's next run, and read (as the
    // home page reads it): the worker's connections are open on it.
    void originalBack()
    {
        replacing->replace(QStringLiteral("retour.db"));
        keeperTick();
        ASSERT_TRUE(QuarvoCompta::connected);
        ASSERT_TRUE(QCoro::waitFor(
                        AccountingWorker::shared().invoiceFigures(QStringLiteral("test.figures")))
                        .ok());
    }
    // "Envoyer" confirmed, URSSAF ready to accept it; the title and text of the message that
    // ends the road, closed.
    QPair<QString, QString> sendTold()
    {
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        const QString title = outcomeTitle();
        const QString text = topMessageText();
        answer(ModalDialogActionResults::close);
        settle();
        return {title, text};
    }
    // The URSSAF reference the linked file, as it is on disk, holds for the invoice.
    QString referenceOnDisk() const
    {
        return AccountingFileLink::open(accounting->path())
            ->query(QStringLiteral("SELECT [UrssafApiIdDemandePaiement] FROM [BOOKDOCUMENT] "
                                   "WHERE [Id] = ?"),
                    {invoice})
            .value(0)
            .valueAt(0)
            .toString();
    }

    std::optional<ReplacedAccountingFile> replacing;
};

// Another provider's file, a copy whose companies cannot be read and a file that is no
// database, each renamed over the linked file after it was linked: nothing is posted, the file
// put there is left byte for byte as it was, the files the connections had open get no write,
// and the user reads why. An identical copy renamed over it is sent, once, and marked there.
TEST_F(RequestFileReplacedTest, envoyerJudgesTheFileRenamedOverTheLinkedOne)
{
    const QString notSent = QStringLiteral("rien n'a été transmis à l'Urssaf");
    const QString damaged =
        PaymentRequestSend::uncheckedMessage(request.InvoiceNo, FailureKind::damaged);
    const QString anotherProvider =
        QStringLiteral("Ce fichier comptable est celui de Aide Plus (n° 912 345 678)\u00A0; les "
                       "paramètres sont ceux de l'entreprise (n° 812 345 678).");
    for (const AccountingFileReplacement &c : refusedReplacements()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(originalBack());
        replacing->replace(QStringLiteral("nouveau.db"), c.change);
        const QByteArray before = accountingFileBytes(accounting->path());
        const auto [title, text] = sendTold();
        EXPECT_EQ(title, QStringLiteral("Envoi de la demande impossible"));
        EXPECT_TRUE(text.contains(c.damaged ? damaged : anotherProvider)) << text.toStdString();
        EXPECT_TRUE(text.contains(notSent)) << text.toStdString();
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());
        EXPECT_EQ(accountingFileBytes(accounting->path()), before);
    }
    // The file the connections had open (the fixture's builder still has it).
    EXPECT_EQ(markFileWrites(*accounting), 0);

    ASSERT_NO_FATAL_FAILURE(originalBack());
    replacing->replace(QStringLiteral("copie.db"));
    const auto [title, text] = sendTold();
    EXPECT_EQ(title, markFileSentTitle) << text.toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(referenceOnDisk(), QStringLiteral("dp-0042"));
    EXPECT_FALSE(owed());
    EXPECT_EQ(markFileWrites(*accounting), 0);
}
