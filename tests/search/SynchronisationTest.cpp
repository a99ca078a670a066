// Status synchronisation against the URSSAF stand-in, over a real own database file.

#include "app/data/api/ConnexionChangeHook.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/search/SearchDataSet.h"
#include "app/data/search/SearchHelper.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/search/SearchFixture.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

namespace {

// Days count from 0 at 1 January 2024, so sentOn(3) is 4 January at 10:00.
QDateTime sentOn(int day, int hour = 10)
{
    return QDateTime(QDate(2024, 1, 1).addDays(day), QTime(hour, 0));
}

// Joins the parts as raw JSON: id and members must already be escaped by the caller, and members
// come without outer braces. The comma is added only when there are members, so result("D1") gives
// {"idDemandePaiement":"D1"}.
QByteArray result(const QByteArray &id, const QByteArray &members = {})
{
    return R"({"idDemandePaiement":")" + id + '"' + (members.isEmpty() ? "" : ",") + members + '}';
}

// Members for result(): a final status together with both transfer values, so a request that takes
// them is not asked about again.
const QByteArray paid =
    R"("statut":{"code":"70","libelle":"Payée"},)"
    R"("infoVirement":{"mntVirement":120.5,"dateVirement":"2024-03-10T00:00:00"})";

} // namespace

class SynchronisationTest : public SearchFixture
{
protected:
    // The true expected here doesn't mean that statuses arrived: onlineUpdate also gives it when
    // nothing is connected or when URSSAF answers with an error. Tests have to look at the stored
    // rows or at the calls.
    void runOnlineUpdate() { EXPECT_TRUE(QCoro::waitFor(PaymentRequest::onlineUpdate())); }
    // Without dates this is a search by identifier; with an empty list and two dates it is a
    // search by period. waitFor runs the event loop until the search has ended, so the stored rows
    // can be read right after it.
    void runSearch(SearchDataSet &results, const QStringList &ids,
                   std::optional<QDateTime> start = {}, std::optional<QDateTime> end = {},
                   bool addPaymentRequestData = true)
    {
        QCoro::waitFor(results.search(ids, addPaymentRequestData, start, end));
    }
};

// The synchronisation started at a connection waits for URSSAF (or for its token) while a
// restore begins: its answer stores nothing into the data being replaced, and the next
// synchronisation after the restore brings it.
TEST_F(SynchronisationTest, anAnswerArrivingWhileARestoreRunsStoresNothing)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    // Held before the update starts, so that the answer can't arrive ahead of the restore.
    server->holdAnswers(Endpoint::search);
    server->enqueue(Endpoint::search, answer({result("D1", paid)}));
    QCoro::Task<bool> update = PaymentRequest::onlineUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedIds().size() == 1; }, 10000));

    // The claim stays held while the answer is released and until the update has ended, so the
    // whole handling of that answer falls within the restore.
    RoadsInFlight::Claim restoring = RoadsInFlight::wipe(RoadsInFlight::Wipe::restore);
    ASSERT_TRUE(restoring.held());
    server->releaseAnswers(Endpoint::search);
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.isReady(); }, 10000));
    EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "10") << "nothing stored meanwhile";

    // Let go before the second synchronisation, whose answer could otherwise not be stored either.
    // D1 is still at 10, so it is asked about again.
    restoring.release();
    server->enqueue(Endpoint::search, answer({result("D1", paid)}));
    runOnlineUpdate();
    EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "70");
}

// Another program (a backup tool, an antivirus) holds the application's file as the
// synchronisation starts: the requests to follow are read once it lets go, while the window
// goes on answering (the file is let go from its event loop), and each answer lands in its row.
TEST_F(SynchronisationTest, theRequestsToFollowAreReadOnceAnotherProgramLetsGoOfTheFile)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    // D2 already has a final status, so only D1 is expected among the calls below.
    addRequest(QStringLiteral("D2"), sentOn(2), QStringLiteral("70"));
    server->enqueue(Endpoint::search, answer({result("D1", paid)}));
    const std::shared_ptr<SqliteConnection> other =
        SqliteConnection::open(dir.filePath(QStringLiteral("quarvo_desk.db")));
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // The rollback runs from the event loop: a wait that blocked this thread would keep the timer
    // from firing, and the file would stay held. The lambda's copy of the pointer keeps the second
    // connection open until then.
    QTimer::singleShot(300, [other] { other->execute(QStringLiteral("ROLLBACK")); });

    const PaymentRequest::SynchronisationReport report =
        QCoro::waitFor(PaymentRequest::synchronise());

    EXPECT_TRUE(report.complete());
    // Shows that the other connection had let go by the time the report came, so the requests were
    // not read past its transaction.
    EXPECT_FALSE(other->inTransaction());
    EXPECT_EQ(askedIds(), QList<QStringList>({{"D1"}}));
    EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "70");
    EXPECT_EQ(stored(QStringLiteral("D1")).TransfertAmount, 120.5);
}

TEST_F(SynchronisationTest, requestsToUpdateAreAskedTenAtATimeMostRecentFirst)
{
    QStringList expected;
    for (int day = 0; day < 23; ++day)
        addRequest(QStringLiteral("D%1").arg(day), sentOn(day));
    // The send dates rise with the day, so the most recent first means D22 down to D0. D23 is put
    // in front later, which makes 24 identifiers: two calls of ten and one of four.
    for (int day = 22; day >= 0; --day)
        expected.append(QStringLiteral("D%1").arg(day));
    // Requests that can no longer change, or were never sent, are not asked about.
    for (const char *final : {"70", "120", "110", "111", "112", "40", "60"})
        addRequest(QStringLiteral("F") + QLatin1String(final), sentOn(30), QLatin1String(final));
    // Dated later than the requests to follow but without an identifier; if it were picked up, it
    // would come first and shift the batches.
    PaymentRequestModel prepared = PaymentRequestHelper::New();
    prepared.RequestSendDate = sentOn(40);
    store(prepared);
    PaymentRequestModel deleted = PaymentRequestHelper::New();
    deleted.AtpIdDemandePaiement = QStringLiteral("DELETED");
    deleted.RequestSend = true;
    deleted.Deleted = true;
    store(deleted);
    // An identifier kept on a request not marked sent.
    PaymentRequestModel notMarked = PaymentRequestHelper::New();
    notMarked.AtpIdDemandePaiement = QStringLiteral("NOT-MARKED");
    notMarked.RequestSendDate = sentOn(50);
    store(notMarked);
    // A sent request whose status was never stored is asked about.
    const qint64 unknown = addRequest(QStringLiteral("D23"), sentOn(23)).Id;
    // Written straight to the table, since the helper stores a status with each request. A
    // condition that only compares codes would miss this row, because in SQL a comparison with
    // NULL isn't true.
    sqlite::connection().execute(
        QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusCode] = NULL WHERE [Id] = ?"),
        {unknown});
    expected.prepend(QStringLiteral("D23"));

    runOnlineUpdate();

    const QList<QStringList> calls = askedIds();
    // Stops the test when the number of calls is wrong, before they are read by index.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], expected.mid(0, 10));
    EXPECT_EQ(calls[1], expected.mid(10, 10));
    EXPECT_EQ(calls[2], expected.mid(20));
    EXPECT_EQ(calls[2].size(), 4);
    // An identifier search sends the current time as both dates.
    for (const auto &dates : askedDates()) {
        // The expected text is fixed, so this needs the search to run on a clock held at 10:00 on
        // 1 March 2024.
        EXPECT_EQ(dates.first, "2024-03-01T10:00:00.000");
        EXPECT_EQ(dates.second, dates.first);
    }
}

TEST_F(SynchronisationTest, matchingRequestsTakeStatusTransferAndRejectAndAreStored)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    addRequest(QStringLiteral("D2"), sentOn(2));
    addRequest(QStringLiteral("D3"), sentOn(3), QStringLiteral("30"));
    // UNKNOWN matches no stored request and must not disturb the others, while D3 is asked about
    // but left out of the answer.
    server->enqueue(Endpoint::search,
                    answer({result("D1", paid),
                            result("D2", R"("statut":{"code":"40","libelle":"Rejetée"},)"
                                         R"("infoRejet":{"code":"R12","commentaire":"Doublon"})"),
                            result("UNKNOWN", paid)}));

    runOnlineUpdate();

    const PaymentRequestModel first = stored(QStringLiteral("D1"));
    EXPECT_EQ(first.StatusCode, "70");
    EXPECT_EQ(first.StatusLabel, QStringLiteral("Payée"));
    EXPECT_EQ(first.TransfertAmount, 120.5);
    EXPECT_EQ(first.TransfertDate, QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    const PaymentRequestModel second = stored(QStringLiteral("D2"));
    EXPECT_EQ(second.StatusCode, "40");
    EXPECT_EQ(second.RejectCode, "R12");
    EXPECT_EQ(second.RejectComment, "Doublon");
    // A request absent from the answer keeps its values.
    const PaymentRequestModel third = stored(QStringLiteral("D3"));
    EXPECT_EQ(third.StatusCode, "30");
    EXPECT_EQ(third.StatusLabel, QStringLiteral("Libellé 30"));

    // Final statuses are not asked about again.
    server->clearRequests();
    runOnlineUpdate();
    // D1 is now at 70 and D2 at 40, both final, so only D3 at 30 is left to follow.
    EXPECT_EQ(askedIds(), QList<QStringList>({{"D3"}}));
}

TEST_F(SynchronisationTest, accentedLabelsArriveIntactInEveryDeclaredCharset)
{
    struct Case
    {
        const char *name;
        QByteArray contentType;
        // Turns the answer's text into the bytes that go with the declared charset. The lambdas
        // below capture nothing, which is what lets them convert to this plain function pointer.
        QByteArray (*encode)(const QString &);
    };
    // In Latin-1 an é is a single byte that is not valid UTF-8 in this text, so the third case
    // passes only if the declared charset is followed. Without a charset, UTF-8 is expected.
    const Case cases[] = {
        {"no charset", "application/json", [](const QString &t) { return t.toUtf8(); }},
        {"UTF-8", "application/json; charset=UTF-8", [](const QString &t) { return t.toUtf8(); }},
        {"Latin-1", "application/json; charset=ISO-8859-1",
         [](const QString &t) { return t.toLatin1(); }},
    };
    addRequest(QStringLiteral("D1"), sentOn(1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString body =
            QStringLiteral(R"({"infoDemandePaiements":[{"idDemandePaiement":"D1",)"
                           R"("statut":{"code":"30","libelle":"Validée à l'échéance"}}]})");
        Reply reply;
        reply.body = c.encode(body);
        reply.contentType = c.contentType;
        server->enqueue(Endpoint::search, reply);
        SearchDataSet results;

        runSearch(results, {QStringLiteral("D1")});

        ASSERT_EQ(results.length(), 1);
        EXPECT_EQ(results.row().statutLibelle, QStringLiteral("Validée à l'échéance"));
        EXPECT_EQ(stored(QStringLiteral("D1")).StatusLabel, QStringLiteral("Validée à l'échéance"));
    }
}

// A parsed row has 0 as its amount and the time of reading as its transfer date when none were
// sent. Copying them without looking at the received flags would wipe the stored 12 and replace 20
// February.
TEST_F(SynchronisationTest, valuesThatDidNotArriveKeepTheStoredOnes)
{
    struct Case
    {
        const char *name;
        QByteArray members;
        const char *status;
        double amount;
    };
    // Each part is taken by itself: a status alone leaves the amount at 12, and an amount of 99
    // alone leaves the status at 30. No case sends a transfer date or a reject, so those two must
    // survive in all of them.
    const Case cases[] = {
        {"nothing", "", "30", 12.0},
        {"empty status code", R"("statut":{"code":"","libelle":""})", "30", 12.0},
        {"status only", R"("statut":{"code":"70","libelle":"Payée"})", "70", 12.0},
        {"transfer only", R"("infoVirement":{"mntVirement":99})", "30", 99.0},
    };
    const QDateTime transferDate(QDate(2024, 2, 20), QTime(0, 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name serves as the identifier, so each case works on a request of its own.
        const QString id = QString::fromUtf8(c.name);
        PaymentRequestModel request = addRequest(id, sentOn(1), QStringLiteral("30"));
        request.TransfertAmount = 12;
        request.TransfertDate = transferDate;
        request.RejectCode = QStringLiteral("R1");
        store(request);
        server->enqueue(Endpoint::search, answer({result(c.name, c.members)}));
        SearchDataSet results;

        runSearch(results, {id});

        const PaymentRequestModel after = stored(id);
        EXPECT_EQ(after.StatusCode.toStdString(), c.status);
        EXPECT_EQ(after.TransfertAmount, c.amount);
        EXPECT_EQ(after.TransfertDate, transferDate);
        EXPECT_EQ(after.RejectCode, "R1");
    }
}

TEST_F(SynchronisationTest, anEmptySearchIsNoResultWhileOtherFailuresAreKept)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        int failures;
    };
    // URSSAF reports an empty search as a 400 with its own code, and only that code is taken as no
    // result; another code, or a 500, is kept as a failure. A 200 whose body can't be read gives
    // no rows but doesn't count as a failed call.
    const Case cases[] = {
        {"no result", 400,
         R"([{"code":"ERR_RECHERCHE_VIDE","message":"Aucun résultat","description":""}])", 0},
        {"bad request", 400, R"({"code":"ERR_FORMAT","message":"Format","description":"d"})", 1},
        {"server error", 500, "panne", 1},
        {"invalid JSON", 200, R"({"infoDemandePaiements":[{"idDemande)", 0},
        {"not an array", 200, R"({"infoDemandePaiements":"D1"})", 0},
    };
    addRequest(QStringLiteral("D1"), sentOn(1), QStringLiteral("30"));
    // The captured messages run on through all the cases, so the expected number is a running
    // total: 0, 1, 2, 2 and 2.
    qsizetype diagnostics = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        server->enqueue(Endpoint::search, reply);
        SearchDataSet results;
        int redraws = 0;

        QCoro::waitFor(results.search({QStringLiteral("D1")}, true, std::nullopt, std::nullopt,
                                      [&redraws] { ++redraws; }));

        EXPECT_EQ(results.length(), 0);
        EXPECT_EQ(results.failures.size(), c.failures);
        EXPECT_EQ(
            messages.lines().filter(QStringLiteral("SearchDataSet.callAPI() => ERROR")).size(),
            diagnostics + c.failures);
        diagnostics += c.failures;
        // The callback runs once for an answer with status 200, even if nothing could be read from
        // it, and not at all for an error, including the empty search.
        EXPECT_EQ(redraws, c.status == 200 ? 1 : 0);
        EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "30");
    }
}

TEST_F(SynchronisationTest, aFailedBatchDoesNotStopTheOthers)
{
    // Twelve identifiers make two calls, D0 to D9 and then D10 with D11. The replies are given in
    // the order they are queued, so the first call gets the 500 and the second the result for D11.
    QStringList ids;
    for (int day = 0; day < 12; ++day) {
        ids.append(QStringLiteral("D%1").arg(day));
        addRequest(ids.last(), sentOn(day));
    }
    Reply failure;
    failure.status = 500;
    failure.body = "panne";
    server->enqueue(Endpoint::search, failure);
    server->enqueue(Endpoint::search, answer({result("D11", paid)}));
    SearchDataSet results;

    runSearch(results, ids);

    EXPECT_EQ(askedIds().size(), 2);
    EXPECT_EQ(results.failures.size(), 1);
    ASSERT_EQ(results.length(), 1);
    EXPECT_EQ(stored(QStringLiteral("D11")).StatusCode, "70");
    // D0 was in the failed batch, so it keeps the status it was stored with.
    EXPECT_EQ(stored(QStringLiteral("D0")).StatusCode, "10");
}

TEST_F(SynchronisationTest, aMalformedAnswerUpdatesOnlyFromTheRowsReadBeforeTheFault)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    addRequest(QStringLiteral("D2"), sentOn(2));
    // The 42 is valid JSON but not an object: reading stops there, so D2 gets no row and keeps its
    // stored status although its result was in the answer.
    Reply reply = answer({result("D1", paid), "42", result("D2", paid)});
    server->enqueue(Endpoint::search, reply);
    SearchDataSet results;

    runSearch(results, {QStringLiteral("D1"), QStringLiteral("D2")});

    EXPECT_EQ(results.length(), 1);
    EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "70");
    EXPECT_EQ(stored(QStringLiteral("D2")).StatusCode, "10");
}

TEST_F(SynchronisationTest, periodSearchesSendTwoDayWindows)
{
    struct Case
    {
        const char *name;
        QDateTime start;
        QDateTime end;
        QList<QPair<QString, QString>> dates; // first and last window
        int calls;
    };
    // From 1 January 10:00 to 31 January 10:00 the cuts fall on every second midnight, which makes
    // 16 calls. With the start after the end, both dates become the end, 4 January 17:00, and one
    // call is still made. Where there is a single call, the first and last window are the same.
    const Case cases[] = {
        {"thirty days",
         sentOn(0),
         sentOn(30),
         {{"2024-01-01T10:00:00.000", "2024-01-03T00:00:00.000"},
          {"2024-01-31T00:00:00.000", "2024-01-31T10:00:00.000"}},
         16},
        {"start after end",
         sentOn(9, 8),
         sentOn(3, 17),
         {{"2024-01-04T17:00:00.000", "2024-01-04T17:00:00.000"},
          {"2024-01-04T17:00:00.000", "2024-01-04T17:00:00.000"}},
         1},
        {"within one day",
         sentOn(3, 8),
         sentOn(3, 17),
         {{"2024-01-04T08:00:00.000", "2024-01-04T17:00:00.000"},
          {"2024-01-04T08:00:00.000", "2024-01-04T17:00:00.000"}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        SearchDataSet results;

        runSearch(results, {}, c.start, c.end);

        const auto dates = askedDates();
        // Also keeps first() and last() below from being called on an empty list.
        ASSERT_EQ(dates.size(), c.calls);
        EXPECT_EQ(dates.first(), c.dates.first());
        EXPECT_EQ(dates.last(), c.dates.last());
        for (const QStringList &ids : askedIds())
            EXPECT_TRUE(ids.isEmpty());
    }
}

TEST_F(SynchronisationTest, aPeriodSearchGivesItsRowsTheLocalSendDateAndCustomer)
{
    addRequest(QStringLiteral("LATE"), sentOn(5));
    addRequest(QStringLiteral("EARLY"), sentOn(4));
    addRequest(QStringLiteral("OUTSIDE"), sentOn(20));
    // LATE comes before EARLY here, so the expected order can only come from sorting. REMOTE_ONLY
    // has no stored request to take a date from.
    server->enqueue(Endpoint::search,
                    answer({result("LATE", paid), result("EARLY", paid), result("OUTSIDE", paid),
                            result("REMOTE_ONLY", paid)}));
    SearchDataSet results;

    // The period runs from 5 January 00:00 to 6 January 23:00, within one window, so the single
    // queued answer serves the whole search.
    runSearch(results, {}, sentOn(4, 0), sentOn(5, 23));

    QStringList order;
    for (const SearchModel &row : results.rows())
        order.append(row.idDemandePaiement);
    // Sorted by local send date; rows without a candidate keep the time they were read.
    EXPECT_EQ(order, QStringList({"EARLY", "LATE", "OUTSIDE", "REMOTE_ONLY"}));
    EXPECT_EQ(results.rows()[0].RequestSendDate, sentOn(4));
    EXPECT_EQ(stored(QStringLiteral("EARLY")).StatusCode, "70");
    EXPECT_EQ(stored(QStringLiteral("LATE")).StatusCode, "70");
    // Sent after the period (URSSAF's period is on the invoice date): named all the same.
    EXPECT_EQ(results.rows()[2].RequestSendDate, sentOn(20));
    EXPECT_EQ(stored(QStringLiteral("OUTSIDE")).StatusCode, "70");
}

TEST_F(SynchronisationTest, identifiersReachSqliteAsBoundValues)
{
    // Identifiers that would read as SQL if they were spliced into a statement: one that keeps
    // it well formed and widens it, one that breaks it.
    const QStringList hostile{QStringLiteral("x') OR 1=1 OR ('a'='a"),
                              QStringLiteral("l'autre\"]) --")};
    for (const QString &id : hostile)
        addRequest(id, sentOn(1));
    addRequest(QStringLiteral("OTHER"), sentOn(1));
    // The quote in the second identifier is escaped because result() puts it into the JSON as it
    // stands; once parsed, it equals the stored identifier again.
    server->enqueue(Endpoint::search, answer({result(R"(x') OR 1=1 OR ('a'='a)", paid),
                                              result(R"(l'autre\"]) --)", paid)}));
    SearchDataSet results;

    runSearch(results, hostile);

    EXPECT_EQ(results.failures.size(), 0);
    for (const QString &id : hostile)
        EXPECT_EQ(stored(id).StatusCode, "70") << id.toStdString();
    // OTHER was not asked about nor answered: left as it was.
    EXPECT_EQ(stored(QStringLiteral("OTHER")).StatusCode, "10");
}

TEST_F(SynchronisationTest, nothingIsAskedWhenNotConnected)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    // Without an access token the update ends before it calls any endpoint, so the check below
    // looks at all requests and not just the searches.
    ApiAccess.accessToken.clear();

    runOnlineUpdate();

    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(SynchronisationTest, noSecretReachesTheDebugOutput)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    Reply failure;
    failure.status = 500;
    failure.body = "panne";
    server->enqueue(Endpoint::search, failure);
    // Puts a lone brace into the list, which makes the body invalid JSON. The two runs thus cover
    // the messages of a refused call and those of an unreadable answer; D1 is asked about twice
    // since the first run leaves it at 10.
    server->enqueue(Endpoint::search, answer({"{"}));
    runOnlineUpdate();
    runOnlineUpdate();

    for (const QString &line : messages.lines()) {
        EXPECT_FALSE(line.contains(ApiAccess.accessToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(ApiAccess.clientSecret)) << line.toStdString();
        EXPECT_FALSE(line.contains(ApiAccess.clientId)) << line.toStdString();
    }
}

TEST_F(SynchronisationTest, aResultTwiceInTheAnswersIsWrittenFromTheLastDifferentOne)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    // Both results name D1: the second takes the row of the first, so the status 70 and the amount
    // 120.5 are what gets written, not the 30.
    server->enqueue(Endpoint::search,
                    answer({result("D1", R"("statut":{"code":"30","libelle":"Validée"})"),
                            result("D1", paid)}));
    SearchDataSet results;

    runSearch(results, {QStringLiteral("D1")});

    EXPECT_EQ(results.length(), 1) << "kept once, with the last answer";
    const PaymentRequestModel after = stored(QStringLiteral("D1"));
    EXPECT_EQ(after.StatusCode, "70");
    EXPECT_EQ(after.TransfertAmount, 120.5);
}

TEST_F(SynchronisationTest, aConnectionStartsTheSynchronisationThroughTheShellHook)
{
    addRequest(QStringLiteral("D1"), sentOn(1));
    server->enqueue(Endpoint::search, answer({result("D1", paid)}));
    ConnexionChangeHook hook(&PaymentRequest::onlineUpdate);

    // Reports a connection the way the shell does. The call only starts the synchronisation, so
    // nothing can be checked straight after it.
    hook.callback()(true);
    // Runs the event loop until the hook asks for a refresh, which must come only after the answer
    // has been stored; the check below reads the file at once.
    QTRY_VERIFY_WITH_TIMEOUT(hook.dashboardRefreshRequested(), 10000);

    EXPECT_EQ(stored(QStringLiteral("D1")).StatusCode, "70");
    EXPECT_TRUE(hook.takeShellRebuildRequest());
}

TEST_F(SynchronisationTest, aStoredRequestBecomesAResultForTheDetailView)
{
    // The changes below stay in memory: the conversion works from the model it is given and not
    // from the stored row.
    PaymentRequestModel request = addRequest(QStringLiteral("D1"), sentOn(1), QStringLiteral("70"));
    request.AtpIdClient = QStringLiteral("C1");
    request.InvoiceNo = QStringLiteral("FA-1");
    request.InvoiceAmountTTC = 120.5;
    request.TransfertAmount = 100;
    request.RejectComment = QStringLiteral("aucun");
    request.CustomerDesc = QStringLiteral("Dupont Hélène");
    // With no transfer date on the request, the result is expected to carry the time of the
    // conversion, hence the clock reading before it.
    request.TransfertDate.reset();
    const QDateTime before = QDateTime::currentDateTime();

    const SearchModel row = SearchHelper::fromPaymentRequest(request);

    // The result takes over the request's own Id and IdKey, unlike rows read from an answer, which
    // are numbered from 1.
    EXPECT_EQ(row.Id, request.Id);
    EXPECT_EQ(row.IdKey, request.IdKey);
    EXPECT_EQ(row.idDemandePaiement, "D1");
    EXPECT_EQ(row.idClient, "C1");
    EXPECT_EQ(row.numFactureTiers, "FA-1");
    EXPECT_EQ(row.mntFactureTTC, 120.5);
    EXPECT_EQ(row.statutCode, "70");
    EXPECT_EQ(row.statutLibelle, QStringLiteral("Libellé 70"));
    EXPECT_EQ(row.mntVirement, 100);
    EXPECT_EQ(row.rejetCommentaire, "aucun");
    EXPECT_EQ(row.RequestSendDate, sentOn(1));
    EXPECT_EQ(row.CustomerDesc, QStringLiteral("Dupont Hélène"));
    ASSERT_TRUE(row.dateVirement.has_value());
    EXPECT_GE(*row.dateVirement, before);
    EXPECT_TRUE(row.erreurCode.isEmpty());
}
