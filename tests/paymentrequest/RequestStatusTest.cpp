#include "app/data/paymentrequest/RequestStatus.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

namespace {

PaymentRequestModel withStatus(const char *code, bool send = true, const char *id = "DP")
{
    PaymentRequestModel r;
    r.StatusCode = QString::fromLatin1(code);
    r.RequestSend = send;
    r.AtpIdDemandePaiement = QString::fromLatin1(id);
    return r;
}

constexpr RequestStatus allStatuses[] = {
    RequestStatus::all,  RequestStatus::prepare, RequestStatus::sent,  RequestStatus::valid,
    RequestStatus::paid, RequestStatus::cancel,  RequestStatus::reject};

} // namespace

TEST(RequestStatus, membershipTable)
{
    struct Case
    {
        PaymentRequestModel request;
        // all, prepare, sent, valid, paid, cancel, reject, then "to update"
        std::array<bool, 8> expected;
    };
    const Case cases[] = {
        {withStatus("10"), {1, 0, 1, 0, 0, 0, 0, 1}},
        {withStatus("20"), {1, 0, 1, 0, 0, 0, 0, 1}},
        {withStatus("30"), {1, 0, 1, 1, 0, 0, 0, 1}},
        {withStatus("40"), {1, 0, 0, 0, 0, 0, 1, 0}},
        {withStatus("50"), {1, 0, 0, 0, 0, 0, 0, 1}},
        {withStatus("60"), {1, 0, 0, 0, 0, 0, 1, 0}},
        {withStatus("70"), {1, 0, 0, 0, 1, 0, 0, 0}},
        {withStatus("110"), {1, 0, 0, 0, 0, 1, 0, 0}},
        {withStatus("111"), {1, 0, 0, 0, 0, 1, 0, 0}},
        {withStatus("112"), {1, 0, 0, 0, 0, 1, 0, 0}},
        {withStatus("120"), {1, 0, 0, 0, 1, 0, 0, 0}},
        // "30" without the send flag or without URSSAF's identifier: valid, not sent.
        {withStatus("30", false), {1, 0, 0, 1, 0, 0, 0, 0}},
        // Prepared whatever its status.
        {withStatus("30", true, ""), {1, 1, 0, 1, 0, 0, 0, 0}},
        {withStatus("120", false, ""), {1, 1, 0, 0, 1, 0, 0, 0}},
        {withStatus(""), {1, 0, 0, 0, 0, 0, 0, 1}},
        {withStatus("", false, ""), {1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const std::string label = "code \"" + c.request.StatusCode.toStdString() + "\" send " +
                                  std::to_string(c.request.RequestSend) + " id \"" +
                                  c.request.AtpIdDemandePaiement.toStdString() + '"';
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(requestStatusContains(allStatuses[i], c.request), c.expected[i])
                << label << ' ' << toString(allStatuses[i]).toStdString();
        }
        EXPECT_EQ(requestIsToUpdate(c.request), c.expected[7]) << label << " to update";
    }
    EXPECT_EQ(toString(RequestStatus::reject), QStringLiteral("RequestStatus.reject"));
    EXPECT_EQ(int(RequestStatus::reject), 6);
}

TEST(RequestStatus, filterEngineKeepsOrderAndToUpdateOverridesTheStatus)
{
    PaymentRequestDataSet requests;
    RowList<PaymentRequestModel> rows;
    for (const char *code : {"120", "30", "10", "70", "40"})
        rows.append(withStatus(code));
    rows.append(withStatus("", false, ""));
    auto codes = [](const RowList<PaymentRequestModel> &list) {
        QStringList out;
        for (const PaymentRequestModel &r : list)
            out.append(r.StatusCode.isEmpty() ? QStringLiteral("-") : r.StatusCode);
        return out;
    };

    EXPECT_EQ(codes(requests.filterEngine(rows)),
              QStringList({"120", "30", "10", "70", "40", "-"}));
    requests.requestStatus = RequestStatus::paid;
    EXPECT_EQ(codes(requests.filterEngine(rows)), QStringList({"120", "70"}));
    requests.requestStatus = RequestStatus::sent;
    EXPECT_EQ(codes(requests.filterEngine(rows)), QStringList({"30", "10"}));
    requests.requestStatus = RequestStatus::prepare;
    EXPECT_EQ(codes(requests.filterEngine(rows)), QStringList({"-"}));
    requests.requestStatus = RequestStatus::paid;
    requests.toUpdate = true;
    EXPECT_EQ(codes(requests.filterEngine(rows)), QStringList({"30", "10"}));
    EXPECT_TRUE(requests.filterEngine({}).isEmpty());
}

TEST(PaymentRequestCommand, statementTexts)
{
    const QString select =
        "SELECT DISTINCT PAYMENT_REQUEST.*, trim([CUSTOMER].[LastName] || ' ' || "
        "[CUSTOMER].[FirstName]) as CustomerDesc FROM [PAYMENT_REQUEST] LEFT JOIN [CUSTOMER] ON "
        "[PAYMENT_REQUEST].[IdCustomer] = [CUSTOMER].[Id] ";
    const QString group = " GROUP BY [PAYMENT_REQUEST].[Id] ";
    const QString order =
        "ORDER BY [PAYMENT_REQUEST].[RequestSendDate] Desc, [PAYMENT_REQUEST].[Id]";
    struct Case
    {
        const char *name;
        bool defaultFilters;
        qint64 idCustomer;
        QString filter;
        bool orderBy;
        bool tableOnly;
        QString expected;
    };
    const Case cases[] = {
        {"default",
         true,
         -1,
         {},
         true,
         false,
         select + "WHERE [PAYMENT_REQUEST].[Deleted]=0 " + group + order},
        {"customer",
         true,
         8,
         {},
         true,
         false,
         select + "WHERE [PAYMENT_REQUEST].[Deleted]=0 AND [PAYMENT_REQUEST].[IdCustomer]=8 " +
             group + order},
        {"customer alone",
         false,
         8,
         {},
         true,
         false,
         select + "WHERE [PAYMENT_REQUEST].[IdCustomer]=8 " + group + order},
        {"filter alone", false, -1, "[PAYMENT_REQUEST].[Id] = ?", false, false,
         select + "WHERE [PAYMENT_REQUEST].[Id] = ? " + group},
        {"nothing", false, -1, {}, false, false, select.chopped(1) + group},
        {"table only", false, -1, {}, false, true, "SELECT * FROM [PAYMENT_REQUEST] " + group},
    };
    for (const Case &c : cases) {
        PaymentRequestDataSet requests;
        requests.idCustomer = c.idCustomer;
        EXPECT_EQ(requests.getCommand(c.defaultFilters, c.filter, c.orderBy, c.tableOnly),
                  c.expected)
            << c.name;
    }
}
