/*
 * Pins the exact backup text that the request and request-line data sets build in toJson(), then
 * checks how the export orders rows, reports progress and ends when a callback throws. Each golden
 * model is paired with the literal JSON expected of it. The exact tests load a model as a row,
 * give the data set its Id-to-GUID lists and compare the text. Those lists must be set before
 * toJson(), since the links are written from them. The other tests parse the exported fragment to
 * look at its rows.
 */
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

// Fields left unset count too: TransfertDate and DeletedDate must come out as the string "null",
// and RejectCode, CodeActivity and AtpIdTiersFacturation as empty strings. A change to a value
// here needs the same change in goldenRequestText.
PaymentRequestModel goldenRequest()
{
    PaymentRequestModel r;
    r.IdKey = QStringLiteral("6a1f0c2e-0000-1000-8000-00000000000a");
    r.IdFile = 1;
    r.IdCustomer = 2;
    r.IdInvoice = 3;
    r.AddDate = at(2024, 3, 1, 8);
    // Seconds and a one-digit hour pin the date format: 9, 15, 30 must become 09:15:30.000, with
    // padding and milliseconds.
    r.ModDate = at(2024, 3, 2, 9, 15, 30);
    r.RequestNumber = 42;
    r.RequestSend = true;
    r.RequestSendDate = at(2024, 3, 5, 10, 30);
    r.AtpIdDemandePaiement = QStringLiteral("DP-0042");
    r.AtpIdClient = QStringLiteral("CL-ééé");
    r.CustomerDateOfBirth = at(1948, 12, 24);
    r.InvoiceNo = QStringLiteral("FA00042");
    r.InvoiceDate = at(2024, 2, 29);
    r.BeginDate = at(2024, 2, 1);
    r.EndDate = at(2024, 2, 29);
    r.AdvanceDate = at(2024, 2, 15);
    r.AdvanceAmount = 20;
    r.InvoiceAmountHT = 100;
    r.InvoiceAmountTTC = 120.5;
    r.CodeServiceType = QStringLiteral("10");
    r.StatusCode = QStringLiteral("30");
    r.StatusLabel = QStringLiteral("Validée");
    r.TransfertAmount = 60.25;
    // The quotes here and the backslash in Comment must be escaped in the JSON, while the accented
    // letters stay as plain UTF-8.
    r.RejectComment = QStringLiteral("dit \"non\" à l'été");
    r.Comment = QStringLiteral("Mme Bérénice\\Noël");
    // The golden text has no CustomerDesc, so the exact comparison fails if this field is ever
    // exported.
    r.CustomerDesc = QStringLiteral("never written");
    return r;
}

// Key order and number form are part of the comparison: amounts keep a decimal (20 gives 20.0),
// while RequestNumber stays 42. IdCustomer and IdFile appear as GUIDs, but IdInvoice as the number
// 3, because the tests using this text supply no GUID for it.
const char *const goldenRequestText =
    R"({"IdKey":"6a1f0c2e-0000-1000-8000-00000000000a","IdCustomer":"guid-customer-2",)"
    R"("IdInvoice":3,"IdFile":"guid-file-1","AddDate":"2024-03-01 08:00:00.000",)"
    R"("ModDate":"2024-03-02 09:15:30.000","Deleted":false,"DeletedDate":"null",)"
    R"("RequestNumber":42,"RequestSend":true,"RequestSendDate":"2024-03-05 10:30:00.000",)"
    R"("AtpIdDemandePaiement":"DP-0042","AtpIdClient":"CL-ééé","AtpIdTiersFacturation":"",)"
    R"("CustomerDateOfBirth":"1948-12-24 00:00:00.000","InvoiceNo":"FA00042",)"
    R"("InvoiceDate":"2024-02-29 00:00:00.000","BeginDate":"2024-02-01 00:00:00.000",)"
    R"("EndDate":"2024-02-29 00:00:00.000","AdvanceDate":"2024-02-15 00:00:00.000",)"
    R"("AdvanceAmount":20.0,"InvoiceAmountHT":100.0,"InvoiceAmountTTC":120.5,)"
    R"("CodeServiceType":"10","CodeActivity":"","StatusCode":"30","StatusLabel":"Validée",)"
    R"("TransfertAmount":60.25,"TransfertDate":"null","RejectCode":"",)"
    R"("RejectComment":"dit \"non\" à l'été","Comment":"Mme Bérénice\\Noël"})";

PaymentRequestDetailModel goldenLine()
{
    PaymentRequestDetailModel l;
    l.IdKey = QStringLiteral("6a1f0c2e-0000-1000-8000-00000000000b");
    l.IdFile = 1;
    l.IdRequest = 5;
    l.IdInvoiceDetail = 6;
    l.AddDate = at(2024, 3, 1, 8);
    l.ModDate = at(2024, 3, 1, 8);
    l.BeginDate = at(2024, 2, 1);
    l.EndDate = at(2024, 2, 29);
    l.CodeServiceType = QStringLiteral("10");
    l.Quantity = 2;
    l.Unit = QStringLiteral("HEURE");
    l.UnitTTC = 60;
    l.TotalTTC = 120;
    l.TotalHT = 100;
    l.TotalTVA = 20;
    l.Complement1 = QStringLiteral("ménage \"complet\"");
    return l;
}

// IdRequest 5 and IdInvoiceDetail 6 are replaced by the GUIDs the test supplies; IdFile has none
// there and stays the number 1.
const char *const goldenLineText =
    R"({"IdKey":"6a1f0c2e-0000-1000-8000-00000000000b","IdRequest":"guid-request-5",)"
    R"("IdInvoiceDetail":"guid-line-6","IdFile":1,"AddDate":"2024-03-01 08:00:00.000",)"
    R"("ModDate":"2024-03-01 08:00:00.000","Deleted":false,"DeletedDate":"null",)"
    R"("BeginDate":"2024-02-01 00:00:00.000","EndDate":"2024-02-29 00:00:00.000",)"
    R"("CodeServiceType":"10","CodeActivity":"","Quantity":2.0,"Unit":"HEURE",)"
    R"("UnitTTC":60.0,"TotalTTC":120.0,"TotalHT":100.0,"TotalTVA":20.0,)"
    R"("Complement1":"ménage \"complet\"","Complement2":""})";

// Holds a single pair, so exactly one Id resolves and a lookup of another one finds nothing.
linkPrimaryKeyGuidList keys(qint64 id, const char *guid)
{
    linkPrimaryKeyGuidList list;
    list.setItems({{id, QString::fromUtf8(guid)}});
    return list;
}

} // namespace

TEST_F(PaymentRequestTest, requestBackupTextIsExact)
{
    PaymentRequestDataSet requests;
    RowList<PaymentRequestModel> rows;
    rows.append(goldenRequest());
    requests.setRows(rows);
    requests.idFileGuids = keys(1, "guid-file-1");
    requests.idCustomerGuids = keys(2, "guid-customer-2");
    // The GUID of its invoice is not known (none is given for its Id): its number stays.
    requests.idInvoiceGuids = keys(99, "guid-invoice-99");

    const sqlJsonExport exported = requests.toJson();
    EXPECT_TRUE(exported.complete);
    // The GUID of the invoice it kept comes last.
    const QString golden = QString::fromUtf8(goldenRequestText);
    // The golden text ends with a closing brace; chopped(1) removes it so that AtpInvoiceKey can
    // follow as the last field before the object and the array are closed.
    EXPECT_EQ(exported.text, QStringLiteral("\"paymentrequest\": [") + golden.chopped(1) +
                                 QStringLiteral(R"(,"AtpInvoiceKey":""}])"));

    // Known by the request (its own Id), the invoice is written as its GUID.
    PaymentRequestModel keyed = goldenRequest();
    keyed.Id = 10;
    keyed.AtpInvoiceKey = QStringLiteral("guid-invoice-3");
    rows = {};
    rows.append(keyed);
    requests.setRows(rows);
    requests.idInvoiceGuids = keys(10, "guid-invoice-3");
    // toJson() gives a bare "paymentrequest": [...] member, so braces are put around it to make an
    // object the parser accepts.
    const auto written =
        nlohmann::ordered_json::parse("{" + requests.toJson().text.toStdString() + "}")
            .at("paymentrequest")
            .at(0);
    EXPECT_EQ(written.at("IdInvoice"), "guid-invoice-3");
    EXPECT_EQ(written.at("AtpInvoiceKey"), "guid-invoice-3");
    // Called directly, the helper must give the golden text unaltered, without the AtpInvoiceKey
    // field that the data set's export adds.
    EXPECT_EQ(
        PaymentRequestHelper::toJsonString(
            goldenRequest(), {.keys = {.idCustomer = "guid-customer-2", .idFile = "guid-file-1"}}),
        QString::fromUtf8(goldenRequestText));
}

TEST_F(PaymentRequestTest, lineBackupTextIsExact)
{
    PaymentRequestDetailDataSet lines;
    RowList<PaymentRequestDetailModel> rows;
    rows.append(goldenLine());
    lines.setRows(rows);
    lines.idRequestGuids = keys(5, "guid-request-5");
    lines.idInvoiceDetailGuids = keys(6, "guid-line-6");

    const sqlJsonExport exported = lines.toJson();
    EXPECT_TRUE(exported.complete);
    EXPECT_EQ(exported.text, QStringLiteral("\"paymentrequestdetail\": [") +
                                 QString::fromUtf8(goldenLineText) + u']');
}

// Rows stored as 1, 2, 3 are expected back from fill() in reverse, and the export must keep that
// list order: number 3 first, number 1 last.
TEST_F(PaymentRequestTest, storedRowsExportInListOrderWithProgress)
{
    for (int number = 1; number <= 3; ++number) {
        PaymentRequestModel r = request(number);
        r.RequestSendDate = at(2024, number, 1);
        store(r);
    }
    QList<int> progress;
    // The callback receives the number of rows done so far, hence 1, 2, 3 for three rows. It holds
    // progress by reference, so the list is declared before the data set.
    PaymentRequestDataSet requests({.onProgress = [&](int done) { progress.append(done); }});
    requests.fill();
    const sqlJsonExport exported = requests.toJson();
    EXPECT_TRUE(exported.complete);
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
    const nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse("{" + exported.text.toStdString() + "}");
    ASSERT_EQ(parsed["paymentrequest"].size(), 3u);
    EXPECT_EQ(parsed["paymentrequest"][0]["RequestNumber"], 3);
    EXPECT_EQ(parsed["paymentrequest"][2]["RequestNumber"], 1);
    // An exported row is identified by its IdKey; the numeric Id is left out.
    EXPECT_FALSE(parsed["paymentrequest"][0].contains("Id"));

    // With no rows the member is still written, with an empty array, so the fragment remains
    // usable inside a larger object.
    PaymentRequestDataSet empty;
    EXPECT_EQ(empty.toJson().text, QStringLiteral("\"paymentrequest\": []"));
}

// The exception must not leave toJson(). It is thrown when the count reaches 2, with the second
// row already in the text, so rows 1 and 2 are kept and row 3 is missing. The array is still
// closed, which lets the text parse, and only complete tells the caller that rows are lacking.
TEST_F(PaymentRequestTest, failedExportKeepsTheRowsBuiltAndSaysSo)
{
    PaymentRequestDataSet requests({.onProgress = [](int done) {
        if (done == 2)
            throw std::runtime_error("progress view gone");
    }});
    // Rows added by hand keep the order of adding, so number 1 comes first here, unlike in the
    // list read by fill().
    for (int number = 1; number <= 3; ++number)
        requests.addRow(request(number));
    const sqlJsonExport exported = requests.toJson();
    EXPECT_FALSE(exported.complete);
    const nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse("{" + exported.text.toStdString() + "}");
    ASSERT_EQ(parsed["paymentrequest"].size(), 2u);
    EXPECT_EQ(parsed["paymentrequest"][0]["RequestNumber"], 1);
    EXPECT_EQ(parsed["paymentrequest"][1]["RequestNumber"], 2);
}
