// Sends that post nothing, and say so: one whose doubt the own database cannot note before the
// body leaves (a full disk, a refused write; once it can, the request is sent once, never
// twice), and one whose request was deleted after the list read it.

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "common/core/sql/SqliteConnection.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

namespace {

struct RefusedNote
{
    const char *what;
    QString arm;
    QString lift;
    // The cause as the user reads it.
    QString cause;
};

const RefusedNote refusedNotes[] = {
    // The own database refuses every write, as a full disk does.
    {"a full disk", QStringLiteral("PRAGMA query_only = 1"),
     QStringLiteral("PRAGMA query_only = 0"), QStringLiteral("disque plein ou écriture refusée")},
    // The file refuses the one write that notes the send.
    {"the note refused",
     QStringLiteral("CREATE TRIGGER [refuse_note] BEFORE UPDATE OF [AtpUnconfirmedSendDate] ON "
                    "[PAYMENT_REQUEST] BEGIN SELECT RAISE(ABORT, 'refused'); END"),
     QStringLiteral("DROP TRIGGER [refuse_note]"), QStringLiteral("erreur inattendue")},
};

} // namespace

using RequestSendNotPostedTest = RequestSendTest;

TEST_F(RequestSendNotPostedTest, nothingIsPostedUntilTheSendCanBeNotedThenItGoesOnce)
{
    server->enqueue(UrssafTestServer::Endpoint::paymentRequest,
                    {.body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                             R"("numFactureTiers":"FA00001","statut":"10","errors":null})"});
    for (const RefusedNote &note : refusedNotes) {
        SCOPED_TRACE(note.what);
        own->execute(note.arm);
        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), QStringLiteral("Envoi de la demande impossible"));
        const QString told = topMessageText();
        EXPECT_TRUE(told.contains(QStringLiteral("La demande de paiement pour la facture n°") +
                                  request.InvoiceNo + QStringLiteral(" n'a pas été envoyée")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("rien n'a été transmis à l'Urssaf")));
        EXPECT_TRUE(told.contains(u'(' + note.cause + u')')) << "why, in French";
        answer(ModalDialogActionResults::close);
        own->execute(note.lift);

        EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::paymentRequest), 0);
        const PaymentRequestModel stored = storedRequest(request.Id);
        EXPECT_FALSE(stored.RequestSend);
        EXPECT_FALSE(stored.AtpUnconfirmedSendDate.has_value()) << "a plain prepared request";
        EXPECT_EQ(list->dataSet().length(), 1) << "still to send";
    }

    // The database takes writes again: the request is sent, once.
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::paymentRequest), 1);
    const PaymentRequestModel sent = storedRequest(request.Id);
    EXPECT_TRUE(sent.RequestSend);
    EXPECT_EQ(sent.AtpIdDemandePaiement, QStringLiteral("dp-0042"));
    EXPECT_FALSE(sent.AtpUnconfirmedSendDate.has_value());
    EXPECT_TRUE(invoiceSnapshot(invoice).contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")));
}

// The request was deleted after the list read it: nothing is posted, and the message names it as
// the list showed it, from "Envoyer" as from the look-up of a send in doubt.
TEST_F(RequestSendNotPostedTest, aRequestDeletedMeanwhileIsNamedInItsMessage)
{
    for (const bool inDoubt : {false, true}) {
        SCOPED_TRACE(inDoubt ? "in doubt" : "prepared");
        own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [Deleted] = 0, "
                                    "[AtpUnconfirmedSendDate] = ? WHERE [Id] = ?"),
                     {inDoubt ? QVariant(QStringLiteral("2026-06-15 09:00:00.000")) : QVariant(),
                      request.Id});
        list->reload();
        ASSERT_TRUE(waitFor([&] { return list->dataSet().indexOfId(request.Id) >= 0; }));
        // Deleted by another road once the list has read it.
        own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [Deleted] = 1 WHERE [Id] = ?"),
                     {request.Id});

        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), QStringLiteral("Envoi de la demande impossible"));
        EXPECT_EQ(
            topMessageText(),
            QStringLiteral("La demande de paiement pour la facture n°FA00001 n'a pas été "
                           "envoyée\u00A0: elle a été supprimée de l'application entre-temps."));
        answer(ModalDialogActionResults::close);
    }
    EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::paymentRequest), 0);
    EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::search), 0);
}

// A token held, URSSAF out of reach: nothing left for it. Behind the message that says so, the
// row shows what is stored, a request still to send, never a send in doubt.
TEST_F(RequestSendNotPostedTest, aSendThatReachedNobodyLeavesTheRowAsStored)
{
    ASSERT_TRUE(ApiAccess.checkConnexion());
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Echec d'envoi de la demande"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("n'a pas été envoyée")))
        << topMessageText().toStdString();

    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_FALSE(stored.RequestSend);
    EXPECT_FALSE(stored.AtpUnconfirmedSendDate.has_value());
    // What the row shows while the message is open: the pink "Envoyer", drawn.
    QCoreApplication::processEvents();
    const int index = list->dataSet().indexOfId(request.Id);
    const ListRow row = list->controller().rowChild(index);
    const auto *send = std::get_if<CellButton>(&row.cells.at(6).child->parts.at(0));
    ASSERT_NE(send, nullptr) << "the row shows a send in doubt";
    EXPECT_EQ(send->text, QStringLiteral("Envoyer"));
    EXPECT_TRUE(send->enabled);
    const QRectF button = list->grid()->partRect(index, 6, 0);
    ASSERT_FALSE(button.isEmpty());
    const QImage drawn = list->grid()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor((button.topLeft() + QPointF(3, button.height() / 2)).toPoint()),
              QColor::fromRgba(PaymentRequestListController::sendColor));
    answer(ModalDialogActionResults::close);
}

// An invoice number the accounting file holds with a character that is no text (blanks and
// line ends around it are left out of the message, as the same number): URSSAF's rules refuse
// it, so nothing is posted, and the message names the value; the request stays to send once
// the file is corrected.
TEST_F(RequestSendNotPostedTest, anInvoiceNumberUrssafWouldRefuseIsNeverPostedAndTold)
{
    struct Case
    {
        const char *what;
        QString appended;
        QString why;
    };
    const Case cases[] = {
        {"a zero-width space", QStringLiteral("\u200B"),
         QStringLiteral("Caractère interdit (U+200B)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The request was prepared from the invoice as the file holds it.
        const QString number = QStringLiteral("FA00001") + c.appended;
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = ? "
                                           "WHERE [Id] = ?"),
                            {number, invoice});
        own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [InvoiceNo] = ? WHERE [Id] = ?"),
                     {number, request.Id});
        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), QStringLiteral("Echec d'envoi de la demande"));
        EXPECT_EQ(topMessageText(),
                  QStringLiteral("Rien n'a été envoyé à l'Urssaf\u00A0: une valeur ne respecte "
                                 "pas ses règles.\nNuméro de facture\u00A0: ") +
                      c.why + QStringLiteral("\nLa demande n'a pas été envoyée."));
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::paymentRequest), 0);
        const PaymentRequestModel stored = storedRequest(request.Id);
        EXPECT_FALSE(stored.RequestSend);
        EXPECT_FALSE(stored.AtpUnconfirmedSendDate.has_value()) << "a plain prepared request";
    }
}
