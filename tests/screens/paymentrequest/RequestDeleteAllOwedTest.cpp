// "Supprimer toutes les données" takes with the requests the invoice marks they still owe the
// accounting file: a mark the linked file can take is written into it before the question, and
// one it cannot take is named in the question (count and URSSAF reference) before the user
// confirms, with the answer it waits for when that is the user's. Every write into each accounting
// file is counted by the file itself (a trigger).

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/backup/DatabaseScreens.h"
#include "common/core/database/StoreSchema.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace {

// Every UPDATE of an invoice of `file` is counted in a table of its own.
void countDeleteAllInvoiceWrites(AccountingDbBuilder &file)
{
    file.execute(QStringLiteral("CREATE TABLE [QVO_TEST_INVOICE_WRITES] ([Row] TEXT)"));
    file.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_INVOICE_WRITE] AFTER UPDATE ON "
                                "[BOOKDOCUMENT] BEGIN INSERT INTO [QVO_TEST_INVOICE_WRITES] "
                                "VALUES (NEW.[Id]); END"));
}

qint64 deleteAllInvoiceWrites(AccountingDbBuilder &file)
{
    return file.scalar(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_INVOICE_WRITES]"))
        .toLongLong();
}

// The deletion started as the "Outils" entry starts it, kept until it ends.
class DeleteAllRoad
{
public:
    explicit DeleteAllRoad(QWidget *context)
        : _done(std::make_shared<bool>(false))
        , _task(run(context, _done))
    {
    }
    bool done() const { return *_done; }

private:
    static QCoro::Task<> run(QPointer<QWidget> context, std::shared_ptr<bool> done)
    {
        co_await DatabaseScreens::deleteAll(context);
        *done = true;
    }
    std::shared_ptr<bool> _done;
    QCoro::Task<> _task;
};

} // namespace

class RequestDeleteAllOwedTest : public RequestSendTest
{
protected:
    void SetUp() override
    {
        RequestSendTest::SetUp();
        WritesAwaitingTheirFile::forgetAll();
        // Answers are held for as long as a test needs.
        ApiAccess.transferTimeout = std::chrono::seconds(120);
        countDeleteAllInvoiceWrites(*accounting);
    }
    // The settings store, as every own database has it: the deletion reloads the settings.
    void prepareOwnDatabase() override { StoreSchema::createMissingTables(*own); }

    // The request sent and accepted while the accounting program held its file: its invoice
    // mark is owed.
    void sendWhileTheFileIsHeld()
    {
        server->holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest,
                        {.body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                                 R"("numFactureTiers":"FA00001","statut":"10","errors":null})"});
        sendAndConfirm();
        ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
        accounting->execute(QStringLiteral("BEGIN EXCLUSIVE"));
        server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
        ASSERT_TRUE(waitFor([] {
            return topMessageTitle() == QStringLiteral("Demande de paiement envoyée\u00A0!!");
        }));
        answer(ModalDialogActionResults::close);
        ASSERT_TRUE(waitFor(
            [] { return topMessageTitle() == QStringLiteral("Facture en attente de marquage"); }));
        answer(ModalDialogActionResults::close);
        accounting->execute(QStringLiteral("COMMIT"));
        ASSERT_TRUE(storedRequest(request.Id).AtpAccountingWriteOwed.has_value());
        ASSERT_EQ(deleteAllInvoiceWrites(*accounting), 0);
    }
    // Waits for the deletion's question.
    static ZuDialogButtons *deletionQuestion()
    {
        waitFor([] { return topMessageTitle() == QStringLiteral("Supprimer toutes les données"); });
        return topMessageTitle() == QStringLiteral("Supprimer toutes les données") ? topMessage()
                                                                                   : nullptr;
    }
    // What the question says besides its message ("" when nothing).
    static QString besides(ZuDialogButtons *question)
    {
        return question->subText() ? question->subText()->text() : QString();
    }
    // "Oui" four times: the deletion goes; its end is told.
    void confirmTheDeletion(const DeleteAllRoad &road)
    {
        for (int tap = 0; tap < 4; ++tap)
            answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(waitFor([] {
            return topMessageTitle() == QStringLiteral("Suppression de toutes les données");
        }));
        answer(ModalDialogActionResults::close);
        ASSERT_TRUE(waitFor([&] { return road.done(); }));
    }
    bool marked(AccountingDbBuilder &file)
    {
        return file.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), invoice)
            .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042"));
    }
};

// The linked file holds the invoice: its mark is written before the question, once, and the
// question names nothing lost.
TEST_F(RequestDeleteAllOwedTest, aMarkTheLinkedFileCanTakeIsWrittenBeforeTheQuestion)
{
    sendWhileTheFileIsHeld();

    DeleteAllRoad road(&mainWindow());
    ZuDialogButtons *question = deletionQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(marked(*accounting));
    EXPECT_EQ(deleteAllInvoiceWrites(*accounting), 1);
    EXPECT_EQ(besides(question), QString());
    EXPECT_FALSE(storedRequest(request.Id).AtpAccountingWriteOwed.has_value());

    confirmTheDeletion(road);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0);
    EXPECT_TRUE(marked(*accounting));
    EXPECT_EQ(deleteAllInvoiceWrites(*accounting), 1);
}

// Another company's file is linked: the mark owed to the first one cannot be written, and the
// question names it with URSSAF's reference; "Non" keeps it owed; confirmed, it is gone with the
// data, and neither file was written.
TEST_F(RequestDeleteAllOwedTest, aMarkOwedToAFileNotLinkedIsNamedInTheQuestion)
{
    sendWhileTheFileIsHeld();
    const QString otherPath = current->filePath(QStringLiteral("societe-b.db"));
    AccountingDbBuilder other(otherPath);
    const qint64 customer = other.addCustomer().insert();
    const qint64 document =
        other.addInvoice().customer(customer).documentRef(QStringLiteral("B-0001")).insert();
    other.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id] = ? WHERE [Id] = ?"),
                  {invoice, document});
    countDeleteAllInvoiceWrites(other);
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));

    const QString named = QStringLiteral(
        "Attention\u00A0: 1 référence de l'Urssaf n'a pas encore pu être écrite dans le fichier de "
        "Quarvo Compta (il n'est pas connecté, il est occupé, ou ce n'est pas le fichier qui "
        "contient la facture ou le client)\u00A0; elle sera perdue avec les données\u00A0:\n- "
        "facture "
        "n°FA00001\u00A0: demande de paiement dp-0042\nNotez ces références pour les reporter dans "
        "Quarvo Compta.");
    {
        DeleteAllRoad refused(&mainWindow());
        ZuDialogButtons *question = deletionQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(besides(question), named);
        answer(ModalDialogActionResults::no);
        ASSERT_TRUE(waitFor([&] { return refused.done(); }));
    }
    EXPECT_TRUE(storedRequest(request.Id).AtpAccountingWriteOwed.has_value()) << "still owed";

    DeleteAllRoad road(&mainWindow());
    ZuDialogButtons *question = deletionQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(besides(question), named);
    confirmTheDeletion(road);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0);
    EXPECT_EQ(deleteAllInvoiceWrites(other), 0);
    EXPECT_EQ(deleteAllInvoiceWrites(*accounting), 0);
    EXPECT_FALSE(marked(*accounting));
}

// The customer's row given names that share nothing with Martin's while his mark is owed: the
// linked file holds the row, and the mark waits for the user's answer. The question says so,
// names the answer and where to give it (the row's "Réinscrire", or "Inscrire" once the row
// lost its registration, and "Envoyer" on his request still to send), never that the file is
// not linked or busy; nothing is written meanwhile.
TEST_F(RequestDeleteAllOwedTest, aMarkWaitingForTheUsersAnswerIsNamedWithWhereToAnswer)
{
    // Martin's customer keeps his row's identity, as a registration does.
    QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
    ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
    CustomerModel local = martin.local;
    local.takeAccountingIdentity(customers.rows()[0]);
    CustomerUtils::keepAccountingIdentity(local.Id, local);
    sendWhileTheFileIsHeld();
    const PaymentRequestModel toSend =
        prepare(martin, addInvoice(martin.accountingId, {{40, 1, 20}}, QDate(2026, 5, 20)));
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Petit', [ForeName] = "
                                       "'Luc' WHERE [Id] = ?"),
                        {martin.accountingId});
    const auto expected = [&](const QString &button, const QString &closing) {
        return QStringLiteral(
                   "Attention\u00A0: 1 référence de l'Urssaf attend votre réponse pour être écrite "
                   "dans le fichier de Quarvo Compta connecté\u00A0; sans réponse, elle sera "
                   "perdue avec les données\u00A0:\n- facture n°FA00001\u00A0: demande de "
                   "paiement dp-0042. Dans le fichier de Quarvo Compta, le client de la facture "
                   "porte désormais le nom de Petit Luc, qui n'a rien de commun avec Martin Zoé. "
                   "S'il s'agit du même client, répondez «\u00A0Oui\u00A0» à la question "
                   "«\u00A0Client à vérifier\u00A0» que pose «\u00A0") +
               button +
               QStringLiteral("\u00A0» sur la ligne Petit Luc de la liste des clients (Menu "
                              "[Fonctions] => [Inscrire vos clients])") +
               closing +
               QStringLiteral(", ou à la question «\u00A0Client de la facture à vérifier\u00A0» "
                              "que pose «\u00A0Envoyer\u00A0» sur sa demande de paiement pour la "
                              "facture n°") +
               toSend.InvoiceNo +
               QStringLiteral(" (qui sera alors envoyée)\u00A0: la référence sera alors écrite "
                              "dans Quarvo Compta.\nRépondez avant de supprimer les données, ou "
                              "notez ces références pour les reporter dans Quarvo Compta.");
    };
    const QString registered =
        expected(QStringLiteral("Réinscrire"),
                 QStringLiteral(", puis fermez sa fiche par «\u00A0Annuler\u00A0»"));
    const QString unregistered = expected(QStringLiteral("Inscrire"), QString());
    const auto askedToDelete = [&](const QString &named) {
        DeleteAllRoad refused(&mainWindow());
        ZuDialogButtons *question = deletionQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(besides(question), named) << besides(question).toStdString();
        answer(ModalDialogActionResults::no);
        ASSERT_TRUE(waitFor([&] { return refused.done(); }));
    };

    askedToDelete(registered);
    // The row lost its registration: "Inscrire" asks the same question.
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 0, "
                                       "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                        {martin.accountingId});
    askedToDelete(unregistered);

    EXPECT_TRUE(storedRequest(request.Id).AtpAccountingWriteOwed.has_value()) << "still owed";
    EXPECT_FALSE(marked(*accounting));
    EXPECT_EQ(deleteAllInvoiceWrites(*accounting), 0);
}
