// An open list follows its requests: a row whose request a road wrote (a look-up that links
// other requests in doubt, a duplicate kept in doubt) shows what is stored without a reload,
// under every status group, and a road started from a row acts on the request as stored.

#include "tests/screens/paymentrequest/RequestSendDoubtTest.h"

#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QTest>

#include <functional>

namespace {

class RequestListFollowsTest : public RequestSendDoubtTest
{
protected:
    // What the status cell of the request's row shows: "sent <label>" (the label and the eye),
    // "in doubt" ("Envoi non confirmé" and the look-up), "Envoyer", or "" when not listed.
    QString statusShown(qint64 id)
    {
        const int index = list->dataSet().indexOfId(id);
        if (index < 0)
            return {};
        const ListRow row = list->controller().rowChild(index);
        const std::vector<CellPart> &parts = row.cells.at(6).child->parts;
        const auto *text = std::get_if<CellText>(&parts.at(0));
        if (const auto *button = std::get_if<CellButton>(&parts.at(0)))
            return button->text;
        if (text && text->text == PaymentRequestListController::unconfirmedText())
            return QStringLiteral("in doubt");
        const auto *eye = parts.size() > 1 ? std::get_if<CellIcon>(&parts.at(1)) : nullptr;
        if (text && eye && eye->tooltip == QStringLiteral("Voir le détail de la demande"))
            return QStringLiteral("sent ") + text->text;
        return QStringLiteral("?");
    }
    QStringList menuKeys(qint64 id)
    {
        QStringList keys;
        for (const ZuMenuItem &item : list->menuItems(id))
            keys.append(item.key);
        return keys;
    }
    // Another invoice of Martin's, with its request prepared.
    PaymentRequestModel prepareAnother(const QDate &date)
    {
        return prepare(martin, addInvoice(martin.accountingId, {{40, 1, 20}}, date));
    }
    // URSSAF holds `sent` as received now; the request is kept as a send in doubt.
    void leftInDoubtButHeld(const PaymentRequestModel &sent, const QString &id)
    {
        ASSERT_TRUE(
            PaymentRequestUtils::setUnconfirmedSendDate(sent.Id, QDateTime::currentDateTime()));
        server->hold({.idDemandePaiement = id,
                      .idClient = QStringLiteral("urssaf-martin"),
                      .numFactureTiers = sent.InvoiceNo,
                      .dateFacture = *sent.InvoiceDate,
                      .receivedAt = QDateTime::currentDateTime()});
    }
    void doubleClickRow(qint64 id)
    {
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, row.toPoint());
        settle();
    }
    // Opens the row menu of the request; its item at `index` is then chosen with the keys.
    ZuMenuPopup *openRowMenu(qint64 id)
    {
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mousePress(list->grid(), Qt::RightButton, {}, row.toPoint());
        settle();
        return list->grid()->rowMenu();
    }
    static void chooseInMenu(ZuMenuPopup *menu, int index)
    {
        QTest::keyClick(menu->list(), Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(menu->list(), Qt::Key_Down);
        QTest::keyClick(menu->list(), Qt::Key_Return);
        settle();
    }
    // URSSAF's reference stored into the request by another road (a period search).
    static void linkedElsewhere(qint64 id)
    {
        const PaymentRequestUtils::AcceptedSend linked{.idDemandePaiement =
                                                           QStringLiteral("dp-found"),
                                                       .statusCode = QStringLiteral("10"),
                                                       .statusLabel = QStringLiteral("Intégrée"),
                                                       .sentAt = QDateTime::currentDateTime()};
        ASSERT_EQ(PaymentRequestUtils::storeAccepted(id, linked),
                  PaymentRequestUtils::AcceptedStore::stored);
    }
};

} // namespace

// A send answered "already" looks the request up, and the look-up links two other requests in
// doubt that URSSAF holds: the open list shows the three sent, with their status and the eye,
// and a double click on one opens its detail, not the edit dialog.
TEST_F(RequestListFollowsTest, aLookUpThatLinksOtherRequestsShowsThemSentAtOnce)
{
    server->keepPaymentRequests(UrssafTestServer::DuplicateForm::badRequest,
                                UrssafTestServer::SearchDate::reception);
    const PaymentRequestModel second = prepareAnother(QDate(2026, 5, 13));
    const PaymentRequestModel third = prepareAnother(QDate(2026, 5, 14));
    leftInDoubtButHeld(second, QStringLiteral("dp-second"));
    leftInDoubtButHeld(third, QStringLiteral("dp-third"));
    holdAtURSSAF(QStringLiteral("dp-first"), QDateTime::currentDateTime());
    Pages::popUntilRoot(&mainWindow());
    settle();
    list = openList(RequestStatus::all);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(statusShown(second.Id), QStringLiteral("in doubt"));
    ASSERT_EQ(statusShown(third.Id), QStringLiteral("in doubt"));

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);

    for (const PaymentRequestModel &linked : {request, second, third}) {
        SCOPED_TRACE(linked.InvoiceNo.toStdString());
        EXPECT_TRUE(storedRequest(linked.Id).RequestSend);
        EXPECT_EQ(statusShown(linked.Id), QStringLiteral("sent Intégrée"));
        EXPECT_EQ(menuKeys(linked.Id), QStringList({"add", "show"}));
    }
    EXPECT_FALSE(list->dataSet().rowOfId(second.Id)->AtpUnconfirmedSendDate.has_value());
    EXPECT_EQ(list->dataSet().rowOfId(second.Id)->AtpIdDemandePaiement,
              QStringLiteral("dp-second"));

    doubleClickRow(second.Id);
    EXPECT_EQ(topBody<PaymentRequestEditCustomForm>(), nullptr);
    EXPECT_NE(topBody<SearchPaymentRequestDetailForm>(), nullptr);
    // "Préparées" no longer lists them.
    Pages::pop(topFrame());
    settle();
    chooseStatus(list, RequestStatus::prepare);
    EXPECT_EQ(list->dataSet().length(), 0);
}

// URSSAF answers "doublon" and its search cannot be made: the message says the request stays
// noted as sent without confirmation, and so does its row, under every status group; its
// press looks it up instead of asking the ordinary confirmation.
TEST_F(RequestListFollowsTest, aDuplicateLeftInDoubtShowsItsDoubtInItsRow)
{
    server->keepPaymentRequests(UrssafTestServer::DuplicateForm::badRequest,
                                UrssafTestServer::SearchDate::reception);
    holdAtURSSAF(QStringLiteral("dp-elsewhere"), heldAt);
    // The look-up asks about two days; URSSAF's gateway fails both.
    server->enqueue(UrssafTestServer::Endpoint::search, UrssafTestServer::htmlBadGateway());
    server->enqueue(UrssafTestServer::Endpoint::search, UrssafTestServer::htmlBadGateway());

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::duplicateTitle());
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("reste notée comme envoyée sans "
                                                         "confirmation")));
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());

    for (const RequestStatus status : {RequestStatus::prepare, RequestStatus::all,
                                       RequestStatus::sent, RequestStatus::prepare}) {
        chooseStatus(list, status);
        if (status == RequestStatus::sent)
            continue;
        EXPECT_EQ(statusShown(request.Id), QStringLiteral("in doubt")) << int(status);
        EXPECT_TRUE(menuKeys(request.Id).contains(QStringLiteral("send")));
    }
    pressStatusPart(list, request.Id, sendPart(request.Id));
    EXPECT_EQ(topMessageTitle(), PaymentRequestSend::verifyTitle());
    answer(ModalDialogActionResults::no);
    EXPECT_EQ(posts(), 1);
}

// A road started from a row reads its request first, even when the list has not heard yet of
// what another road stored an instant before: "Modifier" and the double click of a request
// linked meanwhile open its detail, "Envoyer" of a request now in doubt looks it up.
TEST_F(RequestListFollowsTest, aRoadFromARowActsOnItsRequestAsStored)
{
    struct Case
    {
        const char *what;
        // The other road's write, then the user's entry on the row as it still shows.
        std::function<void(qint64 id)> changeThenPress;
        // What shows then: the detail, or the title of the message on top.
        bool detail;
        QString title;
    };
    const Case cases[] = {
        {"the row menu's \"Modifier\", opened before the link",
         [this](qint64 id) {
             ZuMenuPopup *menu = openRowMenu(id);
             ASSERT_NE(menu, nullptr);
             linkedElsewhere(id);
             chooseInMenu(menu, 1);
         },
         true, QString()},
        {"a double click",
         [this](qint64 id) {
             linkedElsewhere(id);
             doubleClickRow(id);
         },
         true, QString()},
        {"\"Envoyer\" of a request now in doubt",
         [this](qint64 id) {
             ASSERT_TRUE(
                 PaymentRequestUtils::setUnconfirmedSendDate(id, QDateTime::currentDateTime()));
             pressStatusPart(list, id, 0);
         },
         false, PaymentRequestSend::verifyTitle()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PaymentRequestModel shown = prepareAnother(QDate(2026, 5, 13));
        Pages::popUntilRoot(&mainWindow());
        settle();
        list = openList(RequestStatus::all);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(statusShown(shown.Id), QStringLiteral("Envoyer"));

        c.changeThenPress(shown.Id);
        EXPECT_EQ(topBody<PaymentRequestEditCustomForm>(), nullptr) << "no edit dialog";
        if (c.detail) {
            EXPECT_NE(topBody<SearchPaymentRequestDetailForm>(), nullptr);
            EXPECT_EQ(statusShown(shown.Id), QStringLiteral("sent Intégrée"));
            Pages::pop(topFrame());
        } else {
            EXPECT_EQ(topMessageTitle(), c.title);
            EXPECT_EQ(statusShown(shown.Id), QStringLiteral("in doubt"));
            answer(ModalDialogActionResults::no);
        }
        settle();
        EXPECT_EQ(posts(), 0);
    }
}
