// The URSSAF message of a stored payment request, byte for byte.

#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/data/settings/SettingData.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/UrssafMessageRules.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Builds a local date and time; the expected messages carry it without any offset.
QDateTime on(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A stored line before rounding. The totals are given rather than computed, so a case can hold a
// line whose quantity times unit price misses its total.
struct Line
{
    double quantity;
    double unitTTC;
    double totalTTC;
    double totalHT;
    double totalTVA;
};

// Matches the begin and end dates that request() copies to each line; the trailing comma lets it
// sit between the amounts and the complements.
const char *const lineDates =
    R"("dateDebutEmploi":"2024-02-01T00:00:00.000","dateFinEmploi":"2024-02-29T00:00:00.000",)";

// Gives the message up to the opened list of services, so the caller must close it with "]}]". The
// amounts have to end with a comma, and an empty advance date stands for a request whose advance
// is not positive.
QString head(const char *amounts, const char *advanceDate)
{
    return QStringLiteral(R"([{"idTiersFacturation":"7","idClient":"C1",)"
                          R"("dateNaissanceClient":"1980-04-02T00:00:00.000",)"
                          R"("numFactureTiers":"FA-0012","dateFacture":"2024-03-01T09:15:30.250",)"
                          R"("dateDebutEmploi":"2024-02-01T00:00:00.000",)"
                          R"("dateFinEmploi":"2024-02-29T00:00:00.000",)") +
           QString::fromUtf8(amounts) + QStringLiteral(R"("dateVersementAcompte":")") +
           QString::fromUtf8(advanceDate) + QStringLiteral(R"(","inputPrestations":[)");
}

// Gives one complete service object without a separator; a caller expecting several puts the
// commas between them.
QString service(const char *amounts, const char *complement)
{
    return QStringLiteral(R"({"codeNature":"10",)") + QString::fromUtf8(amounts) +
           QString::fromUtf8(lineDates) + QStringLiteral(R"("complement1":"","complement2":")") +
           QString::fromUtf8(complement) + QStringLiteral("\"}");
}

} // namespace

// Replaces the global settings with a company whose NOVA and SIRET are both valid, so a test picks
// the SAP or the SIR identifier through usenova alone. Tests that leave usenova untouched expect
// the SAP one.
class PaymentRequestMessageTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // Kept before the replacement, because TearDown puts this same pointer back for the tests
        // that follow.
        saved = setting::data;
        setting::data = std::make_shared<SettingData>();
        setting::data->company.numnova = QStringLiteral("123 456 789");
        setting::data->company.numsiren = QStringLiteral("123456789");
        setting::data->company.numsiret = QStringLiteral("00012");
    }
    void TearDown() override
    {
        setting::data = saved;
        SearchFixture::TearDown();
    }

    // A stored request with these amounts and lines.
    PaymentRequestModel request(double ttc, double ht, double advance,
                                const std::vector<Line> &lines)
    {
        PaymentRequestModel model = PaymentRequestHelper::New();
        model.RequestNumber = 7;
        model.AtpIdClient = QStringLiteral("C1");
        model.CustomerDateOfBirth = on(1980, 4, 2);
        model.InvoiceNo = QStringLiteral("FA-0012");
        model.InvoiceDate = QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30, 250));
        model.BeginDate = on(2024, 2, 1);
        model.EndDate = on(2024, 2, 29);
        // Set even when the advance is zero, so an empty date in the message shows that it was
        // left out because of the amount, not for want of a value.
        model.AdvanceDate = on(2024, 2, 15, 10, 30);
        model.AdvanceAmount = advance;
        model.InvoiceAmountTTC = ttc;
        model.InvoiceAmountHT = ht;
        // Storing comes before the lines because they need the Id of the stored request to be
        // attached to it.
        model = store(model);
        PaymentRequestDetailDataSet details(model.Id);
        for (const Line &line : lines) {
            PaymentRequestDetailModel detail = PaymentRequestDetailHelper::New();
            detail.IdRequest = model.Id;
            detail.CodeServiceType = QStringLiteral("10");
            detail.Unit = QStringLiteral("HEURE");
            detail.BeginDate = model.BeginDate;
            detail.EndDate = model.EndDate;
            detail.Quantity = line.quantity;
            detail.UnitTTC = line.unitTTC;
            detail.TotalTTC = line.totalTTC;
            detail.TotalHT = line.totalHT;
            detail.TotalTVA = line.totalTVA;
            details.addRow(detail);
            // Writes the row just added before the next one is begun. The returned model carries
            // no lines itself, so the message can find them only in storage.
            details.sqlUpdateCurrent();
        }
        return model;
    }

    std::shared_ptr<SettingData> saved;
};

TEST_F(PaymentRequestMessageTest, linesThatAddUpAreSentOneByOne)
{
    // Both lines hold on their own, 2 x 20 = 40 and 3 x 20 = 60, and 40 + 60 gives the invoice
    // total of 100, so each is expected as its own service.
    const PaymentRequestModel model =
        request(100, 83.33, 0, {{2, 20, 40, 33.33, 6.67}, {3, 20, 60, 50, 10}});

    EXPECT_EQ(model.toAPIJsonString(),
              head(R"("mntFactureTTC":"100.00","mntFactureHT":"83.33","mntAcompte":"0.00",)", "") +
                  service(R"("quantite":"2.00","unite":"HEURE","mntUnitaireTTC":"20.00",)"
                          R"("mntPrestationTTC":"40.00","mntPrestationHT":"33.33",)"
                          R"("mntPrestationTVA":"6.67",)",
                          "SAP123456789") +
                  "," +
                  service(R"("quantite":"3.00","unite":"HEURE","mntUnitaireTTC":"20.00",)"
                          R"("mntPrestationTTC":"60.00","mntPrestationHT":"50.00",)"
                          R"("mntPrestationTVA":"10.00",)",
                          "SAP123456789") +
                  "]}]");
}

TEST_F(PaymentRequestMessageTest, aLineThatDoesNotAddUpGivesOneSummaryService)
{
    // Selects the SIRET, so the expected identifier joins 123456789 and 00012 behind SIR.
    setting::data->company.usenova = false;
    // The first line fails since 3 x 33.33 is 99.99, not 100, and the lines add up to 110 against
    // an invoice of 100. The summary therefore has quantity 1, the invoice total as unit price,
    // and a VAT of 100.00 - 83.33 = 16.67. The positive advance also brings its date into the
    // message.
    const PaymentRequestModel model =
        request(100, 83.33, 50, {{3, 33.33, 100, 83.33, 16.67}, {1, 10, 10, 8, 2}});

    EXPECT_EQ(PaymentRequestHelper::toAPIJsonString(model),
              head(R"("mntFactureTTC":"100.00","mntFactureHT":"83.33","mntAcompte":"50.00",)",
                   "2024-02-15T10:30:00.000") +
                  service(R"("quantite":"1.00","unite":"HEURE","mntUnitaireTTC":"100.00",)"
                          R"("mntPrestationTTC":"100.00","mntPrestationHT":"83.33",)"
                          R"("mntPrestationTVA":"16.67",)",
                          "SIR12345678900012") +
                  "]}]");
}

TEST_F(PaymentRequestMessageTest, amountsHaveTwoDecimalsNoGroupingAndNoNegativeZero)
{
    struct Case
    {
        double ttc;
        double ht;
        double advance;
        const char *amounts;
        const char *advanceDate;
    };
    // -0.001 must lose its sign once rounded to zero, and 2.675 must give 2.68 although its
    // nearest double lies slightly below 2.675. The advance date follows the amount before
    // rounding: 0.001 is written 0.00 yet keeps its date, while -3 is written with an empty one.
    const Case cases[] = {
        {12.5, 1234, 0, R"("mntFactureTTC":"12.50","mntFactureHT":"1234.00","mntAcompte":"0.00",)",
         ""},
        {-0.001, 0.005, -3, R"("mntFactureTTC":"0.00","mntFactureHT":"0.01","mntAcompte":"-3.00",)",
         ""},
        {1e6, 2.675, 0.001,
         R"("mntFactureTTC":"1000000.00","mntFactureHT":"2.68","mntAcompte":"0.00",)",
         "2024-02-15T10:30:00.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amounts);
        const PaymentRequestModel model = request(c.ttc, c.ht, c.advance, {});
        // Without lines the list of services is empty and every other key is there.
        EXPECT_EQ(model.toAPIJsonString(), head(c.amounts, c.advanceDate) + "]}]");
    }
}

TEST_F(PaymentRequestMessageTest, anUnsetDateOrAnUnstoredRequestGivesNoMessage)
{
    // The complete request must give a message first; otherwise the empty results below would
    // prove nothing about the value each copy changes.
    PaymentRequestModel model = request(10, 8, 0, {{1, 10, 10, 8, 2}});
    ASSERT_FALSE(model.toAPIJsonString().isEmpty());

    PaymentRequestModel noBirthDate = model;
    noBirthDate.CustomerDateOfBirth.reset();
    EXPECT_EQ(noBirthDate.toAPIJsonString(), QString());

    PaymentRequestModel advanceWithoutDate = model;
    // A positive advance makes its date compulsory. Back at zero, the same missing date no longer
    // prevents the message.
    advanceWithoutDate.AdvanceAmount = 5;
    advanceWithoutDate.AdvanceDate.reset();
    EXPECT_EQ(advanceWithoutDate.toAPIJsonString(), QString());
    advanceWithoutDate.AdvanceAmount = 0;
    EXPECT_FALSE(advanceWithoutDate.toAPIJsonString().isEmpty());

    PaymentRequestModel unstored = model;
    // Every other value stays valid, so the Id alone makes the message empty.
    unstored.Id = -1;
    EXPECT_EQ(unstored.toAPIJsonString(), QString());
}

TEST_F(PaymentRequestMessageTest, anEmptyProviderIdentifierIsSentEmptyAndBlocksSending)
{
    // With NOVA chosen, the valid SIRET does not take its place. The message is still built, with
    // an empty complement2, so it is checkComplement2 that tells a caller not to send it.
    setting::data->company.numnova.clear();
    const PaymentRequestModel model = request(40, 40, 0, {{2, 20, 40, 40, 0}});

    EXPECT_FALSE(PaymentRequest::checkComplement2());
    EXPECT_TRUE(model.toAPIJsonString().contains(R"("complement1":"","complement2":""})"));
}

// A message never carries an amount that is not finite or beyond what an invoice holds, be it
// the request's own or one of its stored lines.
TEST_F(PaymentRequestMessageTest, amountsARequestCannotCarryGiveNoMessage)
{
    // Stands in for 1e309 in the cases, which is beyond the largest double, about 1.8e308.
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        double ttc;
        double ht;
        double advance;
        Line line;
        bool sent;
    };
    // Each refused case spoils one value of an otherwise valid request, so a failure points at the
    // check for that value. The first case is a large finite total that must still pass.
    const Case cases[] = {
        {"within the bound", 999999999.99, 833333333.33, 0, {1, 10, 10, 8, 2}, true},
        {"a total of 1e309", infinity, 8, 0, {1, 10, 10, 8, 2}, false},
        {"a total without VAT of -1e309", 10, -infinity, 0, {1, 10, 10, 8, 2}, false},
        {"not a number", std::nan(""), 8, 0, {1, 10, 10, 8, 2}, false},
        {"an advance beyond the bound", 10, 8, 1.7e308, {1, 10, 10, 8, 2}, false},
        {"a line total of 1e309", 10, 8, 0, {1, 10, infinity, 8, 2}, false},
        {"a line quantity beyond the bound", 10, 8, 0, {1e10, 10, 10, 8, 2}, false},
        {"a line unit price of -1e309", 10, 8, 0, {1, -infinity, 10, 8, 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Stored with ordinary amounts, then changed in memory only: the request's own amounts are
        // read from the model, whereas the line's values have to come back from storage.
        PaymentRequestModel model = request(10, 8, 0, {c.line});
        model.InvoiceAmountTTC = c.ttc;
        model.InvoiceAmountHT = c.ht;
        model.AdvanceAmount = c.advance;
        EXPECT_EQ(!model.toAPIJsonString().isEmpty(), c.sent);
    }
}

// URSSAF checks the services on the values it receives (two decimals): lines go one by one
// only when there are at most ten, each is positive and is its quantity times its unit price,
// and they add up to the invoice total; otherwise the one summary service is sent. Each VAT is
// the rounded total minus the rounded amount without VAT.
TEST_F(PaymentRequestMessageTest, linesOrSummaryAreDecidedOnTheValuesSent)
{
    struct Case
    {
        const char *what;
        double ttc;
        double ht;
        std::vector<Line> lines;
        // The services as sent: quantite, mntUnitaireTTC, mntPrestationTTC, HT, TVA.
        std::vector<std::array<const char *, 5>> sent;
    };
    // Each line holds and 11 x 10 = 110 matches the invoice, so the count alone forces the
    // summary.
    const std::vector<Line> eleven(11, Line{1, 10, 10, 8.33, 1.67});
    // Rounding comes before the decision: 12.345 is sent as 12.35, and 2 x 12.35 = 24.70 misses
    // 24.69 although the stored values multiply exactly. The credit case adds up, 40 - 10 = 30,
    // but its negative line still forces the summary. In the last case 41.675 becomes 41.68, so
    // the VAT is 50.01 - 41.68 = 8.33, where rounding the stored 8.335 by itself would give 8.34.
    const Case cases[] = {
        {"a 3-decimal unit price: 2 x 12.35 is not 24.69",
         24.69,
         20.58,
         {{2, 12.345, 24.69, 20.58, 4.11}},
         {{"1.00", "24.69", "24.69", "20.58", "4.11"}}},
        {"an invoice-level discount: the lines add up to 100, the invoice to 90",
         90,
         75,
         {{2, 20, 40, 33.33, 6.67}, {3, 20, 60, 50, 10}},
         {{"1.00", "90.00", "90.00", "75.00", "15.00"}}},
        {"a credit line",
         30,
         25,
         {{2, 20, 40, 33.33, 6.67}, {1, -10, -10, -8.33, -1.67}},
         {{"1.00", "30.00", "30.00", "25.00", "5.00"}}},
        {"more than ten lines",
         110,
         91.63,
         eleven,
         {{"1.00", "110.00", "110.00", "91.63", "18.37"}}},
        {"a line's VAT follows its rounded amounts: 10.00 - 8.34",
         10,
         8.335,
         {{1, 10, 10, 8.335, 1.665}},
         {{"1.00", "10.00", "10.00", "8.34", "1.66"}}},
        {"the summary's VAT follows its rounded amounts: 10.00 - 8.34",
         10.004,
         8.335,
         {{3, 3.3347, 10.004, 8.335, 1.669}},
         {{"1.00", "10.00", "10.00", "8.34", "1.66"}}},
        {"rounded values that still multiply: 1.5 x 33.34",
         50.01,
         41.68,
         {{1.5, 33.34, 50.01, 41.675, 8.335}},
         {{"1.50", "33.34", "50.01", "41.68", "8.33"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = request(c.ttc, c.ht, 0, c.lines).toAPIJsonString();
        ASSERT_FALSE(message.isEmpty());
        // The message is an array holding one request, hence the index 0 before its services.
        const nlohmann::json services =
            nlohmann::json::parse(message.toStdString())[0]["inputPrestations"];
        // Stops the test on a wrong count, since the loop below indexes the services by the
        // expected ones.
        ASSERT_EQ(services.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(services[i]["quantite"], c.sent[i][0]);
            EXPECT_EQ(services[i]["mntUnitaireTTC"], c.sent[i][1]);
            EXPECT_EQ(services[i]["mntPrestationTTC"], c.sent[i][2]);
            EXPECT_EQ(services[i]["mntPrestationHT"], c.sent[i][3]);
            EXPECT_EQ(services[i]["mntPrestationTVA"], c.sent[i][4]);
        }
        // Checks the whole message against the separate rules too, so a wrong expectation in the
        // table can't pass unnoticed when it breaks one of them.
        EXPECT_EQ(UrssafMessageRules::violations(message), QStringList());
    }
}

TEST_F(PaymentRequestMessageTest, tenLinesThatAddUpAreSentOneByOne)
{
    // The highest count still sent line by line: 10 x 10 = 100 and 10 x 8.33 = 83.3 match the
    // invoice, and one more such line gives the summary case above.
    const std::vector<Line> ten(10, Line{1, 10, 10, 8.33, 1.67});
    const QString message = request(100, 83.3, 0, ten).toAPIJsonString();
    EXPECT_EQ(nlohmann::json::parse(message.toStdString())[0]["inputPrestations"].size(), 10u);
    EXPECT_EQ(UrssafMessageRules::violations(message), QStringList());
}
