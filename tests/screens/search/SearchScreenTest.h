#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/calendar/Today.h"
#include "tests/screens/support/ScreenTest.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>

class SearchResultList;
class ZuDialogButtons;

// The screen fixture with the business tables, "today" fixed on 15 March 2024 at 14:00, and a
// URSSAF stand-in to which ApiAccess is connected (a token held).
class SearchScreenTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the search dialog and gives its list (the dialog's task is kept in `shown`).
    SearchResultList *openSearch();
    // The message dialog on top; null when the top route holds something else.
    static ZuDialogButtons *topMessage();
    // Presses "Rechercher" and waits until the search has ended.
    static void searchAndWait(SearchResultList *list);

    // A sent request stored with that URSSAF identifier, send date, status and customer.
    PaymentRequestModel storeRequest(const QString &atpId, const QDateTime &sendDate,
                                     const QString &status = QStringLiteral("10"),
                                     qint64 idCustomer = -1);
    // The stored request with that URSSAF identifier.
    static PaymentRequestModel stored(const QString &atpId);
    // A 200 search answer with these result objects (JSON texts).
    static UrssafTestServer::Reply answer(const QList<QByteArray> &results);
    static QByteArray result(const QByteArray &id, const QByteArray &members = {});

    std::unique_ptr<FixedToday> today;
    std::unique_ptr<UrssafTestServer> server;
    std::optional<QCoro::Task<ModalDialogReturn>> shown;
};
