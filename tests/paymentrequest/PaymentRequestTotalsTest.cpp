#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

namespace {

constexpr int year = 2024;

struct StoredRequest
{
    const char *why;
    bool send;
    const char *idDemande;
    const char *status;
    QDateTime sent;
    std::optional<QDateTime> transfer;
    double invoiceTTC;
    double transfer_amount;
    bool deleted = false;
};

QList<double> months(std::initializer_list<std::pair<int, double>> entries)
{
    QList<double> list(12, 0.0);
    for (const auto &[month, amount] : entries)
        list[month - 1] = amount;
    return list;
}

} // namespace

TEST_F(PaymentRequestTest, monthlyTotalsFollowStatusAndDates)
{
    const StoredRequest stored[] = {
        {"paid in March (70)", true, "DP1", "70", at(year, 2, 10), at(year, 3, 3), 110, 100},
        {"paid in March (120)", true, "DP2", "120", at(year, 2, 20), at(year, 3, 28, 23, 59), 60,
         50},
        {"paid in May", true, "DP3", "70", at(year, 4, 1), at(year, 5, 31), 40, 30},
        {"paid in December before", true, "DP4", "120", at(year - 1, 11, 5),
         at(year - 1, 12, 31, 23), 500, 400},
        {"validated, sent in June", true, "DP5", "30", at(year, 6, 15), at(year, 7, 2), 80, 70},
        {"sent, not validated", true, "DP6", "10", at(year, 6, 20), at(year, 6, 21), 25, 0},
        {"prepared", false, "", "", at(year, 6, 1), at(year, 6, 1), 1000, 0},
        {"paid, transfer date unset", true, "DP7", "70", at(year, 8, 1), std::nullopt, 5, 5},
        {"paid but deleted", true, "DP8", "70", at(year, 3, 1), at(year, 3, 1), 9, 9, true},
    };
    for (const StoredRequest &s : stored) {
        PaymentRequestModel r = request(PaymentRequestUtils::newNumber());
        r.RequestSend = s.send;
        r.AtpIdDemandePaiement = QString::fromLatin1(s.idDemande);
        r.StatusCode = QString::fromLatin1(s.status);
        r.RequestSendDate = s.sent;
        r.TransfertDate = s.transfer;
        r.InvoiceAmountTTC = s.invoiceTTC;
        r.TransfertAmount = s.transfer_amount;
        const qint64 id = store(r);
        if (s.deleted)
            PaymentRequestUtils::deleteAsync(id);
    }
    // Rows read from the table always carry dates; a row handed in by a caller may not, and
    // then never counts by that date.
    PaymentRequestDataSet requests;
    requests.fill();
    for (PaymentRequestModel &r : requests.rows()) {
        if (r.AtpIdDemandePaiement == u"DP7")
            r.TransfertDate.reset();
    }

    EXPECT_EQ(requests.totalPaymentAmountByMonth(year), months({{3, 150}, {5, 30}}));
    EXPECT_EQ(requests.totalPaymentAmountByMonth(year - 1), months({{12, 400}}));
    EXPECT_EQ(requests.totalValidAmountByMonth(year), months({{7, 70}}));
    EXPECT_EQ(requests.totalInvoiceAmountByMonth(year),
              months({{2, 170}, {4, 40}, {6, 80 + 25}, {8, 5}}));
    EXPECT_DOUBLE_EQ(requests.sumTotalTTC(), 110 + 60 + 40 + 500 + 80 + 25 + 1000 + 5);

    // Status tiles: filter, then count and sum.
    requests.requestStatus = RequestStatus::paid;
    requests.filterExec();
    EXPECT_EQ(requests.length(), 5);
    EXPECT_DOUBLE_EQ(requests.sumTotalTTC(), 110 + 60 + 40 + 500 + 5);
    EXPECT_EQ(requests.totalValidAmountByMonth(year), months({}));
    requests.requestStatus = RequestStatus::prepare;
    requests.filterExec();
    EXPECT_DOUBLE_EQ(requests.sumTotalTTC(), 1000);
    EXPECT_EQ(requests.totalInvoiceAmountByMonth(year), months({}));
}

TEST_F(PaymentRequestTest, totalsWithoutRowsAreZero)
{
    PaymentRequestDataSet requests;
    requests.fill();
    EXPECT_EQ(requests.sumTotalTTC(), 0);
    EXPECT_EQ(requests.totalInvoiceAmountByMonth(year), months({}));
    EXPECT_EQ(requests.totalValidAmountByMonth(year), months({}));
    EXPECT_EQ(requests.totalPaymentAmountByMonth(year), months({}));
}
