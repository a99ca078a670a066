#pragma once

#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "tests/screens/paymentrequest/RequestScreenTest.h"

// The send road's fixture: Martin's invoice of two lines with its prepared request, and the
// list open on it; the drivers of the confirmation and of the message that ends the road.
class RequestSendTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        invoice = addInvoice(martin.accountingId, {{50, 2, 20}, {30, 1, 10}});
        request = prepare(martin, invoice);
        list = openList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->dataSet().length(), 1);
    }

    // The part of the request's status cell that starts its send: "Envoyer", or what looks a
    // send in doubt up at URSSAF.
    int sendPart(qint64 id)
    {
        const ListRow row = list->controller().rowChild(list->dataSet().indexOfId(id));
        const std::vector<CellPart> &parts = row.cells.at(6).child->parts;
        for (std::size_t at = 0; at < parts.size(); ++at) {
            if (const auto *button = std::get_if<CellButton>(&parts[at]);
                button && button->onPressed)
                return int(at);
            if (const auto *icon = std::get_if<CellIcon>(&parts[at]); icon && icon->onPressed)
                return int(at);
        }
        return 0;
    }
    // "Envoyer" of the request's row (or what looks a send in doubt up), then "Oui" when the
    // confirmation shows.
    void sendAndConfirm()
    {
        pressStatusPart(list, request.Id, sendPart(request.Id));
        const QString title = topMessageTitle();
        ASSERT_TRUE(title == QStringLiteral("Envoi de la demande de paiement") ||
                    title == PaymentRequestSend::verifyTitle())
            << title.toStdString();
        answer(ModalDialogActionResults::yes);
    }
    // Waits for the message that ends the road and gives its title.
    QString outcomeTitle()
    {
        waitFor([] {
            const QString title = topMessageTitle();
            return !title.isEmpty() && title != QStringLiteral("Envoi de la demande de paiement") &&
                   title != PaymentRequestSend::verifyTitle();
        });
        return topMessageTitle();
    }
    qsizetype posts() const
    {
        return server->requests(UrssafTestServer::Endpoint::paymentRequest).size();
    }

    RegisteredCustomer martin;
    qint64 invoice = -1;
    PaymentRequestModel request;
    PaymentRequestList *list = nullptr;
};
