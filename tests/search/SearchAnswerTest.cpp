// Reading URSSAF's search answers into results.

#include "app/data/search/SearchDataSet.h"
#include "tests/api/ApiTestFixture.h"
#include "tests/search/QStringPrinter.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace {

// Midnight in local time, which is what a text such as "2024-03-01T00:00:00", sent without a zone,
// has to be read as.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// The amounts come in mixed forms on purpose: plain numbers (50 and 120.6), a text with a decimal
// comma ("100,5") and a text with a point ("70.6"). Two tests parse this text, and the first
// compares its values one by one, so a change here needs the same change there.
const char *const fullAnswer = R"({"infoDemandePaiements":[{
    "idDemandePaiement":"D1",
    "demandePaiement":{"idClient":"C1","idTiersFacturation":"7","numFactureTiers":"F-12",
        "dateNaissanceClient":"1980-04-02T00:00:00","dateFacture":"2024-03-01T00:00:00",
        "dateDebutEmploi":"2024-02-01T00:00:00","dateFinEmploi":"2024-02-29T00:00:00",
        "dateVersementAcompte":"2024-02-15T00:00:00",
        "mntAcompte":50,"mntFactureHT":"100,5","mntFactureTTC":120.6},
    "statut":{"code":"70","libelle":"Payée"},
    "infoVirement":{"mntVirement":"70.6","dateVirement":"2024-03-10T00:00:00"},
    "infoRejet":{"code":"R01","commentaire":"Montant erroné"}}]})";

} // namespace

// The dates and texts are all different from what a new row holds, so a key that was not read
// shows up as the current time, an empty text or 0.
TEST(SearchAnswerTest, aCompleteResultFillsEveryField)
{
    SearchDataSet results;
    results.fillFromJsonString(QString::fromUtf8(fullAnswer));

    ASSERT_EQ(results.length(), 1);
    const SearchModel row = results.row();
    // Rows are numbered from 1 as they are added; a row fresh from SearchHelper::New still has -1.
    EXPECT_EQ(row.Id, 1);
    EXPECT_EQ(row.idDemandePaiement, "D1");
    EXPECT_EQ(row.idClient, "C1");
    EXPECT_EQ(row.idTiersFacturation, "7");
    EXPECT_EQ(row.numFactureTiers, "F-12");
    EXPECT_EQ(row.dateNaissanceClient, day(1980, 4, 2));
    EXPECT_EQ(row.dateFacture, day(2024, 3, 1));
    EXPECT_EQ(row.dateDebutEmploi, day(2024, 2, 1));
    EXPECT_EQ(row.dateFinEmploi, day(2024, 2, 29));
    EXPECT_EQ(row.AdvanceDate, day(2024, 2, 15));
    EXPECT_EQ(row.mntAcompte, 50);
    // The text "100,5" has to give 100.5: a reader that accepts only the decimal point would fail
    // on it.
    EXPECT_EQ(row.mntFactureHT, 100.5);
    EXPECT_EQ(row.mntFactureTTC, 120.6);
    EXPECT_EQ(row.statutCode, "70");
    EXPECT_EQ(row.statutLibelle, QStringLiteral("Payée"));
    EXPECT_EQ(row.mntVirement, 70.6);
    EXPECT_EQ(row.dateVirement, day(2024, 3, 10));
    EXPECT_EQ(row.rejetCode, "R01");
    EXPECT_EQ(row.rejetCommentaire, QStringLiteral("Montant erroné"));
    // These flags tell values that came with the answer from those the row was created with. The
    // synchronisation needs them to know which stored values it may replace.
    EXPECT_TRUE(row.received.status && row.received.transferAmount && row.received.transferDate &&
                row.received.reject);
}

// URSSAF writes its times in UTC ("Z") or with an offset; the application stores local times,
// so a reception at 22:19 UTC is 23:19 in a Paris winter, 00:19 of the next day in summer.
TEST(SearchAnswerTest, zonedTimesAreReadAsLocalTimeAcrossBothOffsetsAndMidnight)
{
    // Set before the cases are built and kept until the test ends, because both the expected
    // QDateTimes and the parser's conversion depend on the local zone.
    const ScopedTimeZone paris(ScopedTimeZone::paris);
    struct Case
    {
        const char *sent;
        QDateTime local;
    };
    // Paris is one hour ahead of UTC in winter and two in summer. On 29 March 2026 its clocks jump
    // from 02:00 to 03:00 at 01:00 UTC, so 00:30Z is 01:30 but 01:30Z is already 03:30. The case
    // with "+02:00" is 08:00 UTC, hence 10:00 in summer Paris. The last case has no zone and must
    // be kept as it stands.
    const Case cases[] = {
        {"2026-12-15T22:19:12Z", QDateTime(QDate(2026, 12, 15), QTime(23, 19, 12))},
        {"2026-12-15T23:30:00Z", QDateTime(QDate(2026, 12, 16), QTime(0, 30))},
        {"2026-07-14T22:19:12.250Z", QDateTime(QDate(2026, 7, 15), QTime(0, 19, 12, 250))},
        {"2026-07-14T10:00:00+02:00", QDateTime(QDate(2026, 7, 14), QTime(10, 0))},
        {"2026-03-29T00:30:00Z", QDateTime(QDate(2026, 3, 29), QTime(1, 30))},
        {"2026-03-29T01:30:00Z", QDateTime(QDate(2026, 3, 29), QTime(3, 30))},
        {"2026-12-15T22:19:12", QDateTime(QDate(2026, 12, 15), QTime(22, 19, 12))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        SearchDataSet results;
        // A single arg() call replaces each "%1", so the same text is read as reception, transfer
        // and invoice date, which sit at three different levels of the answer.
        results.fillFromJsonString(
            QStringLiteral(R"({"infoDemandePaiements":[{"idDemandePaiement":"D1",)"
                           R"("dateReception":"%1","infoVirement":{"dateVirement":"%1"},)"
                           R"("demandePaiement":{"dateFacture":"%1"}}]})")
                .arg(QString::fromLatin1(c.sent)));
        ASSERT_EQ(results.length(), 1);
        const SearchModel row = results.row();
        ASSERT_TRUE(row.receivedAt.has_value());
        for (const QDateTime &read : {*row.receivedAt, *row.dateVirement, *row.dateFacture}) {
            // Two QDateTimes are equal when they name the same instant, even if one is in UTC.
            // Checking the time spec, the date and the time apart makes sure the value was really
            // turned into local time.
            EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
            EXPECT_EQ(read.date(), c.local.date());
            EXPECT_EQ(read.time(), c.local.time());
        }
    }
}

// SearchHelper::New puts the current time into RequestSendDate, so a parsed row must have it
// cleared; otherwise the moment of reading would pass for a send date.
TEST(SearchAnswerTest, aResultHasNoSendDateUntilAStoredRequestGivesIt)
{
    SearchDataSet results;
    results.fillFromJsonString(QString::fromUtf8(fullAnswer));

    ASSERT_EQ(results.length(), 1);
    EXPECT_FALSE(results.row().RequestSendDate.has_value())
        << "URSSAF sends no send date; the time of reading is not one";
    EXPECT_TRUE(results.row().CustomerDesc.isEmpty());
}

// Three older names stand in here: AdvanceDate for dateVersementAcompte, and rejetCode and
// rejetCommentaire for code and commentaire. A reject read through them counts as received too.
TEST(SearchAnswerTest, olderKeyNamesAreReadWhenUrssafsOwnAreAbsent)
{
    SearchDataSet results;
    results.fillFromJsonString(
        QStringLiteral(R"({"infoDemandePaiements":[{"idDemandePaiement":"D1",)"
                       R"("demandePaiement":{"AdvanceDate":"2024-02-16T00:00:00"},)"
                       R"("infoRejet":{"rejetCode":"R02","rejetCommentaire":"Doublon"}}]})"));
    ASSERT_EQ(results.length(), 1);
    const SearchModel row = results.row();
    EXPECT_EQ(row.AdvanceDate, day(2024, 2, 16));
    EXPECT_EQ(row.rejetCode, "R02");
    EXPECT_EQ(row.rejetCommentaire, "Doublon");
    EXPECT_TRUE(row.received.reject);
}

TEST(SearchAnswerTest, missingObjectsAreMarkedAsNotReceived)
{
    struct Case
    {
        const char *name;
        const char *element;
        // Flags not named in a case stay false, so {} means that nothing was received.
        SearchModel::Received received;
    };
    // A status counts only when it is an object whose code is a text that isn't empty: the number
    // 30 and the bare text "30" both fall through. Amount and date of a transfer are judged apart,
    // so 12.5 without a date sets just transferAmount, while "abc" and "x" set neither.
    const Case cases[] = {
        {"nothing but the id", R"({"idDemandePaiement":"D1"})", {}},
        {"status only",
         R"({"idDemandePaiement":"D1","statut":{"code":"30","libelle":"V"}})",
         {.status = true}},
        {"empty status code",
         R"({"idDemandePaiement":"D1","statut":{"code":"","libelle":"V"}})",
         {}},
        {"status code as a number", R"({"idDemandePaiement":"D1","statut":{"code":30}})", {}},
        {"status not an object", R"({"idDemandePaiement":"D1","statut":"30"})", {}},
        {"transfer without date",
         R"({"idDemandePaiement":"D1","infoVirement":{"mntVirement":12.5}})",
         {.transferAmount = true}},
        {"transfer with unreadable values",
         R"({"idDemandePaiement":"D1","infoVirement":{"mntVirement":"abc","dateVirement":"x"}})",
         {}},
        {"empty reject", R"({"idDemandePaiement":"D1","infoRejet":{}})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the parsing, as the lower bound for the transfer date that the row gets at
        // its creation.
        const QDateTime before = QDateTime::currentDateTime();
        SearchDataSet results;
        results.fillFromJsonString(QStringLiteral(R"({"infoDemandePaiements":[)") +
                                   QString::fromUtf8(c.element) + QStringLiteral("]}"));
        ASSERT_EQ(results.length(), 1);
        const SearchModel row = results.row();
        EXPECT_EQ(row.received.status, c.received.status);
        EXPECT_EQ(row.received.transferAmount, c.received.transferAmount);
        EXPECT_EQ(row.received.transferDate, c.received.transferDate);
        EXPECT_EQ(row.received.reject, c.received.reject);
        // The case that sends 12.5 is left out; in the others the amount must stay at 0, even
        // after the unreadable "abc".
        if (!c.received.transferAmount) {
            EXPECT_EQ(row.mntVirement, 0);
        }
        // The row itself still shows the time of reading, as New set it.
        ASSERT_TRUE(row.dateVirement.has_value());
        EXPECT_GE(*row.dateVirement, before);
    }
}

// A fault ends the reading but takes back nothing: with D1, 7 and D3 in the list, D1 stays, 7
// stops the loop and D3 is not reached, which leaves one row.
TEST(SearchAnswerTest, malformedAnswersKeepTheRowsReadBeforeTheFault)
{
    struct Case
    {
        const char *name;
        const char *answer;
        int rows;
        bool diagnostic;
    };
    // Values of the wrong type inside a result are no fault: they are left empty and the row is
    // kept without a message. An answer of null or an empty list is silent as well, whereas a
    // missing list, or one that isn't an array, is reported. The list may also come under
    // "resultats", as in a paged answer.
    const Case cases[] = {
        {"invalid JSON", R"({"infoDemandePaiements":[{"idDemandePaiement":"D1"})", 0, true},
        {"null", "null", 0, false},
        {"not an array", R"({"infoDemandePaiements":{"idDemandePaiement":"D1"}})", 0, true},
        {"no list", R"({"autre":[]})", 0, true},
        {"an array answer", R"([{"idDemandePaiement":"D1"}])", 0, true},
        {"an element that is not an object",
         R"({"infoDemandePaiements":[{"idDemandePaiement":"D1"},7,{"idDemandePaiement":"D3"}]})", 1,
         true},
        {"numbers where texts are expected",
         R"({"infoDemandePaiements":[{"idDemandePaiement":5,"demandePaiement":{"idClient":[1]},)"
         R"("statut":{"code":70,"libelle":{"a":1}}}]})",
         1, false},
        {"empty list", R"({"infoDemandePaiements":[]})", 0, false},
        {"paged answer",
         R"({"infoRecherche":{"totalItems":1},"resultats":[{"idDemandePaiement":"D1"}]})", 1,
         false},
        {"paged answer, results not an array", R"({"resultats":{}})", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and before the parsing, so that a message from one case can't
        // satisfy the next.
        CapturedMessages messages;
        SearchDataSet results;
        results.fillFromJsonString(QString::fromUtf8(c.answer));
        EXPECT_EQ(results.length(), c.rows);
        EXPECT_EQ(
            messages.contains(QStringLiteral("SearchDataSet.fillFromJsonString() => ERROR: ")),
            c.diagnostic);
        for (const SearchModel &row : results.rows()) {
            EXPECT_FALSE(row.received.status);
            EXPECT_TRUE(row.statutLibelle.isEmpty());
        }
    }
}

// Each request is kept once: one named again (neighbouring windows share their boundary day)
// takes the place of its earlier row, with the latest answer's values.
TEST(SearchAnswerTest, answersAppendAndNumberTheRowsEachRequestOnce)
{
    SearchDataSet results;
    results.fillFromJsonString(QStringLiteral(
        R"({"infoDemandePaiements":[{"idDemandePaiement":"A"},{"idDemandePaiement":"B"}]})"));
    results.fillFromJsonString(QStringLiteral(
        R"({"infoDemandePaiements":[{"idDemandePaiement":"B","statut":{"code":"30"}},)"
        R"({"idDemandePaiement":"C"},{"idDemandePaiement":""},{"idDemandePaiement":""}]})"));
    // The first answer gives A and B. In the second, B replaces row 2, C becomes row 3, and the
    // two empty identifiers are not matched with each other, so they add rows 4 and 5.
    ASSERT_EQ(results.length(), 5) << "A, B, C and the two results without identifier";
    const QStringList ids{"A", "B", "C", "", ""};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(results.rows()[index].Id, index + 1);
        EXPECT_EQ(results.rows()[index].idDemandePaiement, ids[index]);
    }
    EXPECT_EQ(results.rows()[1].statutCode, QStringLiteral("30")) << "the latest answer stands";
    // The current row is the last one after reading; this index counts from 0 while Id counts from
    // 1.
    EXPECT_EQ(results.currentIndex, 4);
}

TEST(SearchAnswerTest, reorderSortsBySendDateWithAbsentDatesAsNow)
{
    SearchDataSet results;
    results.fillFromJsonString(QStringLiteral(
        R"({"infoDemandePaiements":[{"idDemandePaiement":"A"},{"idDemandePaiement":"B"},)"
        R"({"idDemandePaiement":"C"}]})"));
    // Read rows have no send date yet, so the dates are set by hand. A, taken as now, sorts after
    // C in 2020 and before B in 2030.
    results.rows()[0].RequestSendDate.reset();
    results.rows()[1].RequestSendDate = day(2030, 1, 1);
    results.rows()[2].RequestSendDate = day(2020, 1, 1);

    results.reorder();

    QStringList order;
    for (const SearchModel &row : results.rows())
        order.append(row.idDemandePaiement);
    EXPECT_EQ(order, QStringList({"C", "A", "B"}));
}
