// A send URSSAF did not confirm stays in sight until a look-up settles it: its messages close
// only by their own button, the list says "Envoi non confirmé" and the dashboard does not count
// it among the prepared requests, and it is deleted only once URSSAF was asked about it.

#include "tests/screens/paymentrequest/RequestSendDoubtTest.h"

#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/dashboard/DashboardDatas.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "common/desktop/windows_manager/ModalRoute.h"

#include <QCoroTask>

#include <functional>

class RequestDoubtInSightTest : public RequestSendDoubtTest
{
protected:
    using Endpoint = UrssafTestServer::Endpoint;
    static QString deleteRefused() { return QStringLiteral("Suppression impossible"); }

    // The send is posted and its answer lost: the request is in doubt.
    void leaveInDoubt()
    {
        server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());
        sendAndConfirm();
        ASSERT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
        answer(ModalDialogActionResults::close);
        ASSERT_TRUE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());
    }
    // A click on the barrier of the message on top, away from its card.
    static void clickBesideTheMessage()
    {
        ModalRoute *route = ModalRoute::top();
        ASSERT_NE(route, nullptr);
        click(route, QPoint(5, 5));
        settle();
    }
    // The bar's "Supprimer" on the request.
    void pressDelete()
    {
        pressRow(list, request.Id);
        tap(barButton(list, 2));
    }
};

// A click that lands beside a message of doubt (as the user's next click, or one meant for the
// list) leaves it open: it closes by its own button only.
TEST_F(RequestDoubtInSightTest, aMessageOfDoubtClosesOnlyByItsOwnButton)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString title;
        // URSSAF's search does not find it: the user asks for the send after the look-up.
        bool sentAfterTheLookUp = false;
    };
    const Case cases[] = {
        {"the send not confirmed",
         [this] {
             server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());
         },
         PaymentRequestSend::unconfirmedTitle()},
        {"the look-up that could not be made",
         [this] {
             server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
             server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
         },
         PaymentRequestSend::lookupFailedTitle()},
        {"a duplicate URSSAF's search did not find",
         [this] {
             server->keepPaymentRequests(UrssafTestServer::DuplicateForm::badRequest,
                                         UrssafTestServer::SearchDate::reception);
             holdAtURSSAF(QStringLiteral("dp-elsewhere"), heldAt);
         },
         PaymentRequestSend::duplicateTitle(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        sendAndConfirm();
        if (c.sentAfterTheLookUp) {
            ASSERT_EQ(outcomeTitle(), QStringLiteral("Demande non reçue par l'Urssaf"));
            answer(ModalDialogActionResults::yes);
        }
        ASSERT_EQ(outcomeTitle(), c.title);
        clickBesideTheMessage();
        EXPECT_EQ(topMessageTitle(), c.title) << "still open";
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(topMessage(), nullptr);
    }
}

// A request in doubt says so in the list, in both modes, and is not counted among the prepared
// requests of the dashboard.
TEST_F(RequestDoubtInSightTest, aRequestInDoubtSaysSoAndIsNotCountedAsPrepared)
{
    leaveInDoubt();
    const int index = list->dataSet().indexOfId(request.Id);
    ASSERT_GE(index, 0) << "still listed among the requests not sent";
    const ListRow row = list->controller().rowChild(index);
    const CellText *status = std::get_if<CellText>(&row.cells.at(6).child->parts.at(0));
    ASSERT_NE(status, nullptr) << "no \"Envoyer\" button";
    EXPECT_EQ(status->text, QStringLiteral("Envoi non confirmé"));
    EXPECT_EQ(row.cells.at(5).text, QStringLiteral("-"));

    PaymentRequestList panel(
        {.requestStatus = RequestStatus::prepare, .listMode = RequestListMode::widget},
        &mainWindow());
    panel.setGeometry(0, 0, 420, 300);
    panel.show();
    ASSERT_TRUE(waitFor([&] { return panel.isLoaded(); }));
    ASSERT_EQ(panel.dataSet().length(), 1) << "in sight on the dashboard";
    EXPECT_EQ(panel.controller().rowChild(0).cells.at(2).text,
              QStringLiteral("Envoi non confirmé"));

    DashboardDatas dashboard;
    ASSERT_TRUE(QCoro::waitFor(dashboard.updateDatas()));
    EXPECT_EQ(dashboard.figures().preparedCount, 0);
    EXPECT_EQ(dashboard.figures().preparedAmount, 0);
}

// "Supprimer" on a request in doubt is refused and offers the look-up instead; URSSAF holds it:
// it is stored as sent and stays.
TEST_F(RequestDoubtInSightTest, aRequestInDoubtThatURSSAFHoldsIsNotDeleted)
{
    server->keepPaymentRequests();
    leaveInDoubt();

    pressDelete();
    ASSERT_EQ(topMessageTitle(), deleteRefused());
    EXPECT_TRUE(
        topMessageText().contains(QStringLiteral("Voulez-vous le vérifier maintenant\u00A0?")))
        << topMessageText().toStdString();
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1);
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_FALSE(stored.isEmpty()) << "not deleted";
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"));
    EXPECT_TRUE(invoiceMarked());
}

// URSSAF does not hold it: once the look-up said so, the deletion is asked and made.
TEST_F(RequestDoubtInSightTest, aRequestInDoubtIsDeletedOnceALookUpSettledIt)
{
    leaveInDoubt();

    // Refused first: "Non" to the look-up deletes nothing.
    pressDelete();
    ASSERT_EQ(topMessageTitle(), deleteRefused());
    answer(ModalDialogActionResults::no);
    EXPECT_FALSE(storedRequest(request.Id).isEmpty());
    EXPECT_EQ(server->posts(Endpoint::search), 0);

    // A look-up that cannot be made settles nothing.
    server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
    server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
    pressDelete();
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::lookupFailedTitle());
    answer(ModalDialogActionResults::close);
    EXPECT_FALSE(storedRequest(request.Id).isEmpty());

    pressDelete();
    answer(ModalDialogActionResults::yes);
    ASSERT_TRUE(waitFor([] { return topMessageTitle() == QStringLiteral("Suppression"); }))
        << topMessageTitle().toStdString();
    answer(ModalDialogActionResults::yes);
    settle();
    EXPECT_TRUE(storedRequest(request.Id).isEmpty()) << "deleted";
    EXPECT_EQ(list->dataSet().indexOfId(request.Id), -1);
    EXPECT_EQ(posts(), 1);
}
