#pragma once

#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/screens/search/SearchResultList.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "common/widgets/display/ZuIconButton.h"
#include "tests/screens/paymentrequest/RequestSendTest.h"

#include <optional>

// The send road's fixture for sends URSSAF did not confirm: the stand-in's ledger, the invoice
// mark read from the accounting file, and the search screen's period search.
class RequestSendDoubtTest : public RequestSendTest
{
protected:
    // Every POST whose request line came, its body read or not.
    int posts() const { return server->posts(UrssafTestServer::Endpoint::paymentRequest); }
    bool invoiceMarked() const
    {
        return accounting->rowSnapshot("BOOKDOCUMENT", invoice)
            .contains(QStringLiteral("UrssafApiPaymentRequest=integer:1"));
    }
    // URSSAF holds the request of `invoiceNo` for the customer, received on `receivedAt`.
    void holdAtURSSAF(const QString &id, const QDateTime &receivedAt)
    {
        server->hold({.idDemandePaiement = id,
                      .idClient = QStringLiteral("urssaf-martin"),
                      .numFactureTiers = request.InvoiceNo,
                      .dateFacture = *request.InvoiceDate,
                      .receivedAt = receivedAt});
    }
    // URSSAF holds the request as received on `heldAt`, a day its look-up does not ask about:
    // the send is answered ERR_FACTURE_DOUBLON in `form` and kept unconfirmed.
    void leaveUnconfirmedAfterADuplicate(UrssafTestServer::DuplicateForm form)
    {
        registerWindows({QStringLiteral("payment_request_search")});
        server->keepPaymentRequests(form, UrssafTestServer::SearchDate::reception);
        holdAtURSSAF(QStringLiteral("dp-elsewhere"), heldAt);
        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), PaymentRequestSend::duplicateTitle());
        answer(ModalDialogActionResults::close);
    }
    // The search screen's period search from the day before `heldAt` to the day after, ended;
    // null when the screen did not open or the search did not end.
    SearchResultList *searchAroundHeldAt() { return searchAround(heldAt); }
    // The same around `day`.
    SearchResultList *searchAround(const QDateTime &day)
    {
        searchShown.emplace(ShowAtpSearchDialog(&mainWindow()));
        auto *search = topBody<SearchResultList>();
        if (!search)
            return nullptr;
        search->setBeginDate(day.addDays(-1));
        search->setEndDate(day.addDays(1));
        click(search->searchButton());
        return waitFor([search] { return search->isSearched(); }, 15000) ? search : nullptr;
    }

    const QDateTime heldAt{QDate(2026, 5, 20), QTime(11, 0)};
    std::optional<QCoro::Task<ModalDialogReturn>> searchShown;
};
