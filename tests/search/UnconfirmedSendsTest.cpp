// Sends URSSAF did not confirm: remembered with the request, looked up with URSSAF's search and
// linked when a search meets them, against the stand-in's ledger and a real own database file.

#include "app/data/search/UnconfirmedSends.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/search/SearchDataSet.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/ScopedTimeZone.h"

#include <QCoroTask>

using Endpoint = UrssafTestServer::Endpoint;
using Outcome = UnconfirmedSends::LookUp::Outcome;

namespace {

const QDateTime invoiceDay(QDate(2024, 1, 5), QTime(0, 0));
const QDateTime sentAt(QDate(2024, 2, 20), QTime(16, 45));

// The request as its unconfirmed send left it: prepared, its send time kept.
PaymentRequestModel unconfirmed(const QString &invoiceNo, const QString &idClient)
{
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.InvoiceNo = invoiceNo;
    model.AtpIdClient = idClient;
    model.InvoiceDate = invoiceDay;
    model.RequestSendDate = QDateTime(QDate(2024, 1, 6), QTime(9, 0)); // prepared
    model.AtpUnconfirmedSendDate = sentAt;
    return model;
}

UrssafTestServer::HeldRequest held(const QString &invoiceNo, const QString &idClient,
                                   const QString &id = QStringLiteral("dp-held"))
{
    return {.idDemandePaiement = id,
            .idClient = idClient,
            .numFactureTiers = invoiceNo,
            .dateFacture = invoiceDay,
            .receivedAt = sentAt,
            .statut = QStringLiteral("10")};
}

PaymentRequestModel storedById(qint64 id)
{
    PaymentRequestDataSet requests;
    requests.filter = QStringLiteral("[PAYMENT_REQUEST].[Id] = ?");
    requests.filterArguments = {id};
    requests.fill();
    return requests.row();
}

} // namespace

class UnconfirmedSendsTest : public SearchFixture
{
protected:
    // Stores `model` and its unconfirmed send date, as the send road leaves it.
    PaymentRequestModel storeUnconfirmed(PaymentRequestModel model)
    {
        const std::optional<QDateTime> when = model.AtpUnconfirmedSendDate;
        model = store(model);
        if (when) {
            EXPECT_TRUE(PaymentRequestUtils::setUnconfirmedSendDate(model.Id, when));
        }
        model.AtpUnconfirmedSendDate = when;
        return model;
    }
};

// URSSAF's reception time comes in UTC; the request keeps local times, as every other time it
// stores: a Paris reception at 00:30 on a summer night is sent on that day, not at 22:30 the
// day before.
TEST_F(UnconfirmedSendsTest, aFoundRequestIsSentAtURSSAFsReceptionInLocalTime)
{
    const ScopedTimeZone paris(ScopedTimeZone::paris);
    const QDateTime receptions[] = {QDateTime(QDate(2024, 7, 20), QTime(0, 30)),
                                    QDateTime(QDate(2024, 12, 15), QTime(23, 19, 12))};
    int number = 0;
    for (const QDateTime &receivedAt : receptions) {
        SCOPED_TRACE(receivedAt.toString().toStdString());
        server = std::make_unique<UrssafTestServer>();
        ApiAccess.apiBaseUrl = server->baseUrl();
        server->keepPaymentRequests(UrssafTestServer::DuplicateForm::badRequest);
        const QString invoiceNo = QStringLiteral("FZ%1").arg(++number);
        UrssafTestServer::HeldRequest kept =
            held(invoiceNo, QStringLiteral("C7"), "dp-" + invoiceNo);
        kept.receivedAt = receivedAt;
        server->hold(kept);
        PaymentRequestModel model = unconfirmed(invoiceNo, QStringLiteral("C7"));
        model.AtpUnconfirmedSendDate = receivedAt.addSecs(-5);
        const PaymentRequestModel request = storeUnconfirmed(model);

        const UnconfirmedSends::LookUp found = QCoro::waitFor(
            UnconfirmedSends::lookUp(request, UnconfirmedSends::lookupDays(request)));

        ASSERT_EQ(found.outcome, Outcome::found);
        const PaymentRequestModel after = storedById(request.Id);
        ASSERT_TRUE(after.RequestSendDate.has_value());
        EXPECT_EQ(after.RequestSendDate->date(), receivedAt.date());
        EXPECT_EQ(after.RequestSendDate->time(), receivedAt.time());
    }
}

// The unconfirmed send date is written by its own statement only: a whole-row write of a copy
// read before it (or after it was cleared) leaves it as it is, and backups do not carry it.
TEST_F(UnconfirmedSendsTest, theSendDateIsWrittenApartFromTheRow)
{
    const PaymentRequestModel stale =
        store(unconfirmed(QStringLiteral("F1"), QStringLiteral("C1")));
    EXPECT_FALSE(storedById(stale.Id).AtpUnconfirmedSendDate.has_value())
        << "a row write does not carry it";

    const QDateTime when(QDate(2024, 3, 1), QTime(8, 30, 15, 250));
    EXPECT_TRUE(PaymentRequestUtils::setUnconfirmedSendDate(stale.Id, when));
    EXPECT_EQ(storedById(stale.Id).AtpUnconfirmedSendDate, when);

    PaymentRequestModel copy = stale;
    copy.AtpUnconfirmedSendDate.reset();
    copy.Comment = QStringLiteral("written");
    PaymentRequestDataSet requests;
    requests.sqlUpdateRow(copy);
    EXPECT_EQ(storedById(stale.Id).Comment, QStringLiteral("written"));
    EXPECT_EQ(storedById(stale.Id).AtpUnconfirmedSendDate, when);
    EXPECT_FALSE(requests.toJsonRow(storedById(stale.Id), {}).contains(u"AtpUnconfirmedSendDate"))
        << "backups keep their form";

    EXPECT_TRUE(PaymentRequestUtils::setUnconfirmedSendDate(stale.Id, std::nullopt));
    EXPECT_FALSE(storedById(stale.Id).AtpUnconfirmedSendDate.has_value());
    EXPECT_FALSE(PaymentRequestUtils::setUnconfirmedSendDate(987654, when)) << "no such request";
}

// URSSAF does not say which date its period search filters on: the look-up asks about the
// invoice's day and the day of the unconfirmed send, each as a whole day, and finds the
// request either way.
TEST_F(UnconfirmedSendsTest, aLookUpFindsTheRequestWhicheverDateURSSAFFiltersOn)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::SearchDate searchDate;
        QString invoiceNo;
    };
    const Case cases[] = {{"invoice date", UrssafTestServer::SearchDate::invoice, "F7"},
                          {"reception date", UrssafTestServer::SearchDate::reception, "F8"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server = std::make_unique<UrssafTestServer>();
        ApiAccess.apiBaseUrl = server->baseUrl();
        server->keepPaymentRequests(UrssafTestServer::DuplicateForm::badRequest, c.searchDate);
        const QString id = QStringLiteral("dp-") + c.invoiceNo;
        server->hold(held(c.invoiceNo, QStringLiteral("C7"), id));
        const PaymentRequestModel request =
            storeUnconfirmed(unconfirmed(c.invoiceNo, QStringLiteral("C7")));

        const QList<QDate> days = UnconfirmedSends::lookupDays(request);
        const UnconfirmedSends::LookUp found =
            QCoro::waitFor(UnconfirmedSends::lookUp(request, days));

        EXPECT_EQ(days, (QList<QDate>{invoiceDay.date(), sentAt.date()}));
        ASSERT_EQ(found.outcome, Outcome::found);
        EXPECT_EQ(found.request.AtpIdDemandePaiement, id);
        const PaymentRequestModel after = storedById(request.Id);
        EXPECT_EQ(after.AtpIdDemandePaiement, id);
        EXPECT_TRUE(after.RequestSend);
        EXPECT_EQ(after.RequestSendDate, sentAt) << "sent when the unconfirmed send was made";
        EXPECT_FALSE(after.AtpUnconfirmedSendDate.has_value());
        EXPECT_EQ(after.StatusCode, QStringLiteral("10"));
        EXPECT_EQ(after.StatusLabel, QStringLiteral("Intégrée"));
        EXPECT_EQ(server->posts(Endpoint::paymentRequest), 0);
        for (const auto &[start, end] : askedDates())
            EXPECT_EQ(start.left(10), end.left(10)) << "one whole day per call";
    }
}

TEST_F(UnconfirmedSendsTest, aLookUpTellsNotFoundFromNotKnown)
{
    const PaymentRequestModel request =
        storeUnconfirmed(unconfirmed(QStringLiteral("F2"), QStringLiteral("C2")));
    const QList<QDate> days = UnconfirmedSends::lookupDays(request);

    // URSSAF holds another customer's request of that number, and nothing on those days.
    server->keepPaymentRequests();
    server->hold(held(QStringLiteral("F2"), QStringLiteral("someone else")));
    EXPECT_EQ(QCoro::waitFor(UnconfirmedSends::lookUp(request, days)).outcome, Outcome::notFound);

    // A day URSSAF could not be asked about leaves it unknown.
    server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
    const UnconfirmedSends::LookUp failed = QCoro::waitFor(UnconfirmedSends::lookUp(request, days));
    EXPECT_EQ(failed.outcome, Outcome::failed);
    EXPECT_EQ(failed.failure.httpStatus, 502);
    EXPECT_FALSE(storedById(request.Id).RequestSend);
    EXPECT_EQ(storedById(request.Id).AtpUnconfirmedSendDate, sentAt);
}

// A period search links an unconfirmed request when it meets it: same invoice number and
// customer, not sent. Others stay as they are.
TEST_F(UnconfirmedSendsTest, aPeriodSearchLinksOnlyTheUnconfirmedRequestItMeets)
{
    const PaymentRequestModel linked =
        storeUnconfirmed(unconfirmed(QStringLiteral("F3"), QStringLiteral("C3")));
    PaymentRequestModel otherCustomer =
        storeUnconfirmed(unconfirmed(QStringLiteral("F4"), QStringLiteral("C4")));
    PaymentRequestModel confirmed = unconfirmed(QStringLiteral("F5"), QStringLiteral("C5"));
    confirmed.AtpUnconfirmedSendDate.reset();
    confirmed = storeUnconfirmed(confirmed);
    server->keepPaymentRequests();
    server->hold(held(QStringLiteral("F3"), QStringLiteral("C3"), QStringLiteral("dp-3")));
    server->hold(held(QStringLiteral("F4"), QStringLiteral("C9"), QStringLiteral("dp-4")));
    server->hold(held(QStringLiteral("F5"), QStringLiteral("C5"), QStringLiteral("dp-5")));

    // Two windows share the day of reception: both answer the three requests.
    SearchDataSet results;
    QCoro::waitFor(
        results.search({}, true, sentAt.addDays(-2), sentAt.addDays(1), SearchDataSet::Redraw()));

    ASSERT_EQ(server->requests(Endpoint::search).size(), 2);
    ASSERT_EQ(results.length(), 3) << "each request once, though two windows named it";
    ASSERT_EQ(results.linked.size(), 1);
    EXPECT_EQ(results.linked.first().request.Id, linked.Id);
    EXPECT_EQ(storedById(linked.Id).AtpIdDemandePaiement, QStringLiteral("dp-3"));
    EXPECT_FALSE(storedById(otherCustomer.Id).RequestSend);
    EXPECT_FALSE(storedById(confirmed.Id).RequestSend);
    for (const SearchModel &row : results.rows()) {
        if (row.idDemandePaiement == u"dp-3") {
            EXPECT_EQ(row.RequestSendDate, sentAt) << "the row shows the linked request";
        }
    }
}

TEST_F(UnconfirmedSendsTest, aSynchronisationReportsWhatItCouldNotAsk)
{
    addRequest(QStringLiteral("D1"), sentAt);
    server->enqueue(Endpoint::search, UrssafTestServer::unauthorized());
    const PaymentRequest::SynchronisationReport refused =
        QCoro::waitFor(PaymentRequest::synchronise());
    EXPECT_TRUE(refused.connected);
    EXPECT_EQ(refused.calls, 1);
    ASSERT_EQ(refused.failures.size(), 1);
    EXPECT_EQ(refused.failures.first().httpStatus, 401);
    EXPECT_FALSE(refused.complete());

    // The refused token was dropped: nothing can be asked now.
    const PaymentRequest::SynchronisationReport offline =
        QCoro::waitFor(PaymentRequest::synchronise());
    EXPECT_FALSE(offline.connected);
    EXPECT_FALSE(offline.complete());
    EXPECT_EQ(server->requests(Endpoint::search).size(), 1);
}
