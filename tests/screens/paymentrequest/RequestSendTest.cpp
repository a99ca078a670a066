// The send road against the local URSSAF stand-in: what is posted, stored and marked, and every
// message the user sees.

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/shell/AppFlags.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/values/Date.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "tests/support/UrssafMessageRules.h"

namespace {

using Endpoint = UrssafTestServer::Endpoint;

UrssafTestServer::Reply reply(int status, const QByteArray &body)
{
    return {.status = status, .body = body};
}

QByteArray accepted(const QByteArray &statut = "10")
{
    return R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
           R"("numFactureTiers":"FA00001","statut":")" +
           statut + R"(","errors":null})";
}

// The columns of a snapshot other than the three URSSAF ones.
QStringList withoutUrssafColumns(QStringList snapshot)
{
    snapshot.removeIf([](const QString &column) { return column.startsWith(u"UrssafApi"); });
    return snapshot;
}

} // namespace

// Accepted: one POST of a message URSSAF takes, the request stored as sent with its label, the
// invoice marked (every other column as it was, though it was paid meanwhile), the row out of
// "Préparées".
TEST_F(RequestSendTest, anAcceptedRequestIsStoredAndItsInvoiceMarked)
{
    accounting->addPayment(invoice, 153).insert(); // paid meanwhile: no longer offered
    const QStringList before = invoiceSnapshot(invoice);
    server->enqueue(Endpoint::paymentRequest, reply(200, accepted()));

    pressStatusPart(list, request.Id);
    EXPECT_EQ(topMessageText(),
              QStringLiteral("Confirmez-vous l'envoi de la demande de paiement correspondant à la "
                             "facture n°FA00001 du ") +
                  Date::getLocalString(*request.InvoiceDate) +
                  QStringLiteral(" pour le client \"Martin Zoé\"\u00A0?"));
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_EQ(topMessageText(), QStringLiteral("La demande de paiement pour la facture n°FA00001 a "
                                               "bien été envoyée sur la platforme de l'urssaf sous "
                                               "la référence\u00A0: \n\n dp-0042"));

    ASSERT_EQ(posts(), 1);
    const QString body = QString::fromUtf8(server->requests(Endpoint::paymentRequest).first().body);
    EXPECT_EQ(UrssafMessageRules::violations(body), QStringList());
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-0042"));
    EXPECT_EQ(stored.StatusCode, QStringLiteral("10"));
    EXPECT_EQ(stored.StatusLabel, QStringLiteral("Intégrée"));
    ASSERT_TRUE(stored.RequestSendDate.has_value());
    EXPECT_LE(stored.RequestSendDate->secsTo(QDateTime::currentDateTime()), 60);

    const QStringList after = invoiceSnapshot(invoice);
    EXPECT_EQ(withoutUrssafColumns(after), withoutUrssafColumns(before));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiPaymentRequest=integer:1")));
    EXPECT_TRUE(after.contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")));

    EXPECT_EQ(list->dataSet().length(), 0) << "left \"Préparées\" at once";
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    EXPECT_EQ(InFlightWork::count(), 0);
    EXPECT_EQ(RoadsInFlight::sends(), 0);
}

// The same road from the keyboard: in the grid, Right reaches the row's "Envoyer" and Enter
// presses it; the confirmation opens on "Non", Tab reaches "Oui" and Enter sends.
TEST_F(RequestSendTest, theKeyboardSendsFromTheRow)
{
    server->enqueue(Endpoint::paymentRequest, reply(200, accepted()));
    activateTopRoute();
    DatasListView *grid = list->grid();
    grid->setFocus(Qt::TabFocusReason);
    if (grid->selectedIndex() < 0)
        pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Right);
    ASSERT_TRUE(grid->keyboardPart().isValid()) << "the row's button is reached";
    pressKey(Qt::Key_Return);
    ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
    activateTopRoute();
    ASSERT_EQ(focused(), topMessage()->button(ModalDialogActionResults::no))
        << "the safe answer first";
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), topMessage()->button(ModalDialogActionResults::yes));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
}

TEST_F(RequestSendTest, refusalsShowURSSAFsTextsAndStoreNothing)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::Reply answer;
        QString shown;
    };
    const Case cases[] = {
        {"a 400 whose description is its message",
         reply(400, R"({"code":"ERR_FACTURE","message":"Facture invalide",)"
                    R"("description":"Facture invalide"})"),
         QStringLiteral("Code erreur: ERR_FACTURE\n\nFacture invalide")},
        {"a 400 with accents, decoded once",
         reply(400,
               QStringLiteral(R"([{"code":"ERR_PÉRIODE","message":"La période dépasse un mois",)"
                              R"("description":"Début et fin d'emploi du même mois."}])")
                   .toUtf8()),
         QStringLiteral("Code erreur: ERR_PÉRIODE\n\nLa période dépasse un mois\nDébut et fin "
                        "d'emploi du même mois.")},
        {"a 404 text",
         {.status = 404, .body = "Introuvable", .contentType = "text/plain"},
         QStringLiteral("Erreur inconnue\u00A0!!\n\nIntrouvable")},
        {"a 200 whose item URSSAF refused",
         reply(200, R"({"idClient":"c","idDemandePaiement":"","numFactureTiers":"F",)"
                    R"("statut":"","errors":[{"code":"ERR_MONTANT"}]})"),
         QStringLiteral("Erreur inconnue\u00A0!!\n\n") +
             QStringLiteral(R"({"idClient":"c","idDemandePaiement":"","numFactureTiers":"F",)"
                            R"("statut":"","errors":"[{code: ERR_MONTANT}]"})")},
    };
    const QStringList before = invoiceSnapshot(invoice);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server->clearRequests();
        server->enqueue(Endpoint::paymentRequest, c.answer);
        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), QStringLiteral("Echec d'envoi de la demande"));
        EXPECT_EQ(topMessageText(), c.shown);
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(posts(), 1);
        EXPECT_FALSE(storedRequest(request.Id).RequestSend);
        EXPECT_TRUE(storedRequest(request.Id).AtpIdDemandePaiement.isEmpty());
        EXPECT_EQ(invoiceSnapshot(invoice), before);
        EXPECT_EQ(list->dataSet().length(), 1) << "still prepared, can be sent again";
    }
}

// Without a token nothing is encoded or posted; the not-connected message is the only dialog.
TEST_F(RequestSendTest, withoutTokenOnlyTheNotConnectedMessageShows)
{
    disconnectUrssaf();
    server->enqueue(Endpoint::token, {.status = 503, .body = "{}"});
    pressStatusPart(list, request.Id);
    waitFor([] { return !topMessageTitle().isEmpty(); });
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Pas de connexion"));
    EXPECT_TRUE(topMessageText().startsWith(QStringLiteral(
        "Pour envoyer une demande de paiement, vous devez être connecté au serveur de L'urssaf.")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessage(), nullptr);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
}

// The reference is stored as soon as URSSAF gives it, though another value is missing: the
// request is never offered for sending again; the synchronisation brings its status later.
TEST_F(RequestSendTest, aReferenceIsStoredEvenWithoutAStatus)
{
    server->enqueue(Endpoint::paymentRequest,
                    reply(200, R"({"idClient":"","idDemandePaiement":"dp-7","statut":""})"));
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-7"));
    EXPECT_EQ(stored.StatusLabel, QString());
    EXPECT_TRUE(
        invoiceSnapshot(invoice).contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-7")));
}

TEST_F(RequestSendTest, aStatusWithoutLabelIsStoredWithAnEmptyLabel)
{
    server->enqueue(Endpoint::paymentRequest, reply(200, accepted("15")));
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_EQ(storedRequest(request.Id).StatusCode, QStringLiteral("15"));
    EXPECT_EQ(storedRequest(request.Id).StatusLabel, QString());
}

// Nothing is encoded or posted without a provider identifier or a message.
TEST_F(RequestSendTest, theRoadStopsBeforePostingWhenNothingCanBeSent)
{
    setting::data->company.numnova = QStringLiteral("12345");
    pressStatusPart(list, request.Id);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande impossible"));
    EXPECT_TRUE(topMessageText().startsWith(
        QStringLiteral("Pour envoyer vos demandes, vous devez renseigner un n° d'agrément (Nova) "
                       "ou un n° de SIRET valide.\nVous devez renseigner")));
    answer(ModalDialogActionResults::close);
    setting::data->company.usenova = false;
    setting::data->company.numsiret = QStringLiteral("123");
    pressStatusPart(list, request.Id);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande impossible"));
    answer(ModalDialogActionResults::close);
    setting::data->company.usenova = true;
    setting::data->company.numnova = QStringLiteral("123456789");

    // A request whose message cannot be made (an amount beyond what an invoice holds).
    PaymentRequestModel incomplete = storedRequest(request.Id);
    incomplete.InvoiceAmountTTC = 2e9;
    storeRequest(incomplete);
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Envoi de la demande impossible"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("ne peut pas être envoyée")));
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(RoadsInFlight::sends(), 0);
}

// Two presses on "Envoyer" during a slow answer post once: the request shows busy in every list
// and a second road (a second confirmation) is ignored.
TEST_F(RequestSendTest, aRequestIsNeverPostedTwice)
{
    ApiAccess.transferTimeout = std::chrono::milliseconds(1500);
    server->setDefaultReply(Endpoint::paymentRequest,
                            {.behaviour = UrssafTestServer::Behaviour::hang});
    // A second list, as a dashboard panel shows the same request.
    auto *panel = new PaymentRequestList(
        {.requestStatus = RequestStatus::prepare, .listMode = RequestListMode::widget},
        &mainWindow());
    panel->show();
    ASSERT_TRUE(waitFor([panel] { return panel->isLoaded(); }));

    // A second road reaches its confirmation while the first waits for URSSAF.
    list->send(list->dataSet().rows()[0]);
    settle();
    answer(ModalDialogActionResults::yes);
    ASSERT_TRUE(waitFor([this] { return posts() == 1; }));
    EXPECT_TRUE(RoadsInFlight::sending(request.Id));
    const ListRow busy = list->controller().rowChild(0);
    const CellButton button = std::get<CellButton>(busy.cells[6].child->parts[0]);
    EXPECT_EQ(button.text, PaymentRequestListController::sendingText());
    EXPECT_FALSE(button.enabled);
    EXPECT_TRUE(panel->controller().isSending(request.Id)) << "busy in the other list too";

    // The busy button does nothing; a road started otherwise stops before its confirmation.
    pressStatusPart(list, request.Id);
    EXPECT_EQ(topMessage(), nullptr);
    panel->send(panel->dataSet().rows()[0]);
    EXPECT_EQ(topMessage(), nullptr);

    // No answer in time after the request left: URSSAF may hold it, which is said.
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    EXPECT_TRUE(topMessageText().contains(
        QStringLiteral("Le serveur de l'Urssaf n'a pas répondu à temps.")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_FALSE(RoadsInFlight::sending(request.Id));
    delete panel;
}

// A second confirmation of the same request, opened before the first was answered, is ignored.
TEST_F(RequestSendTest, aSecondConfirmationIsIgnored)
{
    server->setDefaultReply(Endpoint::paymentRequest, reply(200, accepted()));
    const PaymentRequestModel row = list->dataSet().rows()[0];
    list->send(row);
    settle();
    list->send(row);
    settle();
    ASSERT_EQ(ModalRoute::stack().size(), 3) << "the list and two confirmations";
    answer(ModalDialogActionResults::yes); // the second one
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
    answer(ModalDialogActionResults::yes); // the first one: the request is sent already
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement déjà reçue par l'Urssaf"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("n'a pas été envoyée une seconde fois")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessage(), nullptr);
    EXPECT_EQ(posts(), 1);
}

// A period search linked the request after the list read it: its "Envoyer" posts nothing and
// opens the detail of the request as stored, with its reference.
TEST_F(RequestSendTest, aRequestLinkedBeforeItsSendOpensItsDetail)
{
    own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [RequestSend] = 1, "
                                "[AtpIdDemandePaiement] = 'dp-linked' WHERE [Id] = ?"),
                 {request.Id});
    pressStatusPart(list, request.Id, sendPart(request.Id));
    EXPECT_EQ(topMessage(), nullptr) << topMessageTitle().toStdString();
    EXPECT_NE(topBody<SearchPaymentRequestDetailForm>(), nullptr);
    EXPECT_EQ(list->dataSet().length(), 0) << "left \"Préparées\"";
    EXPECT_EQ(posts(), 0);
}

// URSSAF accepted the request but the local write failed: the user gets the reference.
TEST_F(RequestSendTest, anAcceptedRequestNotStoredIsToldWithItsReference)
{
    own->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF [AtpIdDemandePaiement] "
                                "ON [PAYMENT_REQUEST] BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                "END"));
    server->enqueue(Endpoint::paymentRequest, reply(200, accepted()));
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Enregistrement de la demande impossible"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-0042")));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("ne doit pas être envoyée")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(list->dataSet().length(), 0) << "shown as sent meanwhile";
    EXPECT_TRUE(invoiceSnapshot(invoice).contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")));
}

// The invoice is deleted from the accounting file while the request is on its way (it was
// checked before the POST): the request is sent all the same and the user is told that the
// invoice was not marked.
TEST_F(RequestSendTest, anInvoiceGoneIsReportedNotMarked)
{
    server->holdAnswers(Endpoint::paymentRequest);
    server->enqueue(Endpoint::paymentRequest, reply(200, accepted()));
    sendAndConfirm();
    ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
    accounting->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {invoice});
    server->releaseAnswers(Endpoint::paymentRequest);
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Facture non marquée"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-0042")));
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
}
