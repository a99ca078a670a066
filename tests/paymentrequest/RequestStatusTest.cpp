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

// What SQL narrows a group to keeps every stored request of the group: the lists that read one
// group alone show what a read of every request, filtered in memory, shows.
TEST_F(PaymentRequestTest, theGroupsConditionKeepsEveryStoredRequestOfTheGroup)
{
    struct Stored
    {
        const char *code;
        bool send;
        const char *id;
    };
    const Stored stored[] = {
        {"10", true, "DP1"},   {"20", true, "DP2"}, {"30", true, "DP3"},   {"30", false, "DP4"},
        {"30", true, ""},      {"40", true, "DP6"}, {"60", true, "DP7"},   {"70", true, "DP8"},
        {"120", true, "DP9"},  {"120", false, ""},  {"110", true, "DP11"}, {"111", true, "DP12"},
        {"112", true, "DP13"}, {"", true, "DP14"},  {"", false, ""},       {"50", true, "DP16"},
        {"10", false, "DP17"},
    };
    qint64 number = 0;
    for (const Stored &s : stored) {
        PaymentRequestModel r = request(++number);
        r.StatusCode = QString::fromLatin1(s.code);
        r.RequestSend = s.send;
        r.AtpIdDemandePaiement = QString::fromLatin1(s.id);
        store(r);
    }
    // A missing identifier or code as SQL NULL, as earlier releases may have left them.
    own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [AtpIdDemandePaiement] = NULL "
                                "WHERE [AtpIdDemandePaiement] = '' AND [Id] % 2 = 0"));
    own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusCode] = NULL "
                                "WHERE [StatusCode] = '' AND [Id] % 3 = 0"));
    PaymentRequestDataSet every;
    every.fill();
    ASSERT_EQ(every.length(), int(std::size(stored)));
    const auto ids = [](const RowList<PaymentRequestModel> &rows) {
        QList<qint64> list;
        for (const PaymentRequestModel &row : rows)
            list.append(row.Id);
        return list;
    };
    for (const RequestStatus status : allStatuses) {
        SCOPED_TRACE(toString(status).toStdString());
        every.requestStatus = status;
        every.filterExec();
        const RequestStatusCondition condition = requestStatusCondition(status);
        PaymentRequestDataSet group;
        group.filter = condition.sql;
        group.filterArguments = condition.arguments;
        group.requestStatus = status;
        group.fill();
        group.filterExec();
        EXPECT_EQ(ids(group.rows()), ids(every.rows()));
        EXPECT_FALSE(ids(every.rows()).isEmpty());
    }
}
