#pragma once

#include "app/screens/paymentrequest/list/PaymentRequestList.h"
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

    // "Envoyer" of the request's row, then "Oui" when the confirmation shows.
    void sendAndConfirm()
    {
        pressStatusPart(list, request.Id);
        ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
        answer(dialogResults::yes);
    }
    // Waits for the message that ends the road and gives its title.
    QString outcomeTitle()
    {
        waitFor([] {
            const QString title = topMessageTitle();
            return !title.isEmpty() && title != QStringLiteral("Envoi de la demande de paiement");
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
