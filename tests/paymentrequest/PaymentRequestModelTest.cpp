/*
 * Checks the in-memory records of a payment request and of its lines, going by the values that go
 * in and come out. A record starts from New, a copy or fromMap, and toMap turns it into an ordered
 * set of named columns; the tests pin the defaults, the column order and the conversions on both
 * roads. They also fix which fields make a record count as not empty. Two tests set the global
 * globalVar::userfileId, which New reads, and put it back to -1 before checking anything, since a
 * failed ASSERT would leave the test early.
 */
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"
#include "common/core/globals/globalVar.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

#include <QRegularExpression>

namespace {

// Every field of a request set to a value different from its default.
PaymentRequestModel fullRequest()
{
    PaymentRequestModel r;
    r.Id = 7;
    r.IdKey = QStringLiteral("key-7");
    // The three links hold different numbers (file 2, customer 3, invoice 4), so a mix-up between
    // their columns shows in the map tests below.
    r.IdFile = 2;
    r.IdCustomer = 3;
    r.IdInvoice = 4;
    r.AddDate = at(2024, 1, 2, 8);
    r.ModDate = at(2024, 1, 3, 9);
    r.Deleted = true;
    r.DeletedDate = at(2024, 1, 4, 10);
    r.RequestNumber = 12;
    r.RequestSend = true;
    r.RequestSendDate = at(2024, 1, 5, 11);
    r.AtpIdDemandePaiement = QStringLiteral("DP-1");
    r.AtpIdClient = QStringLiteral("CL-1");
    r.AtpIdTiersFacturation = QStringLiteral("TF");
    r.CustomerDateOfBirth = at(1950, 6, 7);
    r.InvoiceNo = QStringLiteral("FA00012");
    r.InvoiceDate = at(2024, 1, 1);
    r.BeginDate = at(2023, 12, 1);
    r.EndDate = at(2023, 12, 31);
    r.AdvanceDate = at(2023, 12, 20);
    r.AdvanceAmount = 10.5;
    r.InvoiceAmountHT = 100;
    r.InvoiceAmountTTC = 120;
    r.CodeServiceType = QStringLiteral("10");
    r.CodeActivity = QStringLiteral("A");
    r.StatusCode = QStringLiteral("30");
    r.StatusLabel = QStringLiteral("Validée");
    r.TransfertAmount = 60;
    r.TransfertDate = at(2024, 2, 1);
    r.RejectCode = QStringLiteral("R");
    r.RejectComment = QStringLiteral("rc");
    r.Comment = QStringLiteral("c");
    r.CustomerDesc = QStringLiteral("DUPONT Jean");
    return r;
}

// Every field of the descriptor table, CustomerDesc included, as JSON text.
std::string fieldTexts(const PaymentRequestModel &model)
{
    // The generic helper is called directly, because PaymentRequestHelper::toMap leaves
    // CustomerDesc out even with both flags set. Comparing JSON text checks the columns in one go
    // and shows the differing value when a test fails.
    return sqlModelHelper<PaymentRequestModel>::toMap(model, true, true).toJson().dump();
}

// The sign of the difference is dropped, so it does not matter which date comes first: 4999 ms
// apart passes, 5000 ms fails. Dates filled with the current time need this margin because the
// clock moves between the call and the check.
bool near(const QDateTime &a, const QDateTime &b)
{
    return std::llabs(a.msecsTo(b)) < 5000;
}

} // namespace

TEST(PaymentRequestModel, newGivesKeyUserFileAndNowForEveryDate)
{
    // New takes IdFile from this global, hence the 5 expected below. It goes back to -1 right
    // after the call so that later tests do not inherit it.
    globalVar::userfileId = 5;
    const QDateTime before = QDateTime::currentDateTime();
    const PaymentRequestModel fresh = PaymentRequestHelper::New();
    globalVar::userfileId = -1;

    EXPECT_EQ(fresh.Id, -1);
    // The key is 36 characters of lowercase hexadecimal digits and hyphens, without braces.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$")).match(fresh.IdKey).hasMatch());
    EXPECT_EQ(fresh.IdFile, 5);
    EXPECT_EQ(fresh.IdCustomer, -1);
    EXPECT_EQ(fresh.IdInvoice, -1);
    EXPECT_EQ(fresh.RequestNumber, 0);
    EXPECT_FALSE(fresh.Deleted);
    EXPECT_FALSE(fresh.RequestSend);
    EXPECT_TRUE(fresh.AtpIdDemandePaiement.isEmpty());
    EXPECT_EQ(fresh.InvoiceAmountTTC, 0);
    EXPECT_EQ(fresh.state, sqlDataSetStates::none);
    // New leaves no date unset, not even those with no meaning yet for a new request, such as
    // DeletedDate. A filled DeletedDate therefore does not mean deleted; the Deleted flag tells
    // that.
    for (const auto &date : {fresh.AddDate, fresh.ModDate, fresh.DeletedDate, fresh.RequestSendDate,
                             fresh.CustomerDateOfBirth, fresh.InvoiceDate, fresh.BeginDate,
                             fresh.EndDate, fresh.AdvanceDate, fresh.TransfertDate}) {
        // ASSERT rather than EXPECT, since the next line dereferences the date and must not run on
        // an unset one.
        ASSERT_TRUE(date.has_value());
        EXPECT_TRUE(near(*date, before));
    }
    // Each call must draw its own key, otherwise two new requests could not be told apart before
    // they get an Id.
    EXPECT_NE(PaymentRequestHelper::New().IdKey, fresh.IdKey);
}

TEST(PaymentRequestModel, newFromAModelCopiesEveryFieldAndFillsUnsetDates)
{
    const PaymentRequestModel full = fullRequest();
    EXPECT_EQ(fieldTexts(PaymentRequestHelper::New(full)), fieldTexts(full));

    // Only the two dates emptied here may differ in the copy; they take the current time, while
    // InvoiceDate, which was set, stays at 1 January 2024.
    PaymentRequestModel partial = full;
    partial.TransfertDate.reset();
    partial.AdvanceDate.reset();
    const PaymentRequestModel copy = PaymentRequestHelper::New(partial);
    ASSERT_TRUE(copy.TransfertDate && copy.AdvanceDate);
    EXPECT_TRUE(near(*copy.TransfertDate, QDateTime::currentDateTime()));
    EXPECT_TRUE(near(*copy.AdvanceDate, QDateTime::currentDateTime()));
    EXPECT_EQ(copy.InvoiceDate, full.InvoiceDate);
    // The copy keeps the identity of its source: the model overload of New draws no new key and
    // does not reset Id to -1.
    EXPECT_EQ(copy.IdKey, full.IdKey);
    EXPECT_EQ(copy.Id, full.Id);
}

TEST(PaymentRequestModel, isNotEmptyTable)
{
    struct Case
    {
        const char *name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(PaymentRequestModel &);
        bool expected;
    };
    // A request counts as filled through its Id, its IdKey, AddDate or ModDate, or through
    // customer and invoice together. One of these two links alone is not enough, and neither is
    // another date or the request number.
    const Case cases[] = {
        {"default", [](PaymentRequestModel &) {}, false},
        {"Id", [](PaymentRequestModel &r) { r.Id = 1; }, true},
        {"customer alone", [](PaymentRequestModel &r) { r.IdCustomer = 1; }, false},
        {"invoice alone", [](PaymentRequestModel &r) { r.IdInvoice = 1; }, false},
        {"customer and invoice",
         [](PaymentRequestModel &r) {
             r.IdCustomer = 1;
             r.IdInvoice = 2;
         },
         true},
        {"IdKey", [](PaymentRequestModel &r) { r.IdKey = QStringLiteral("k"); }, true},
        {"AddDate", [](PaymentRequestModel &r) { r.AddDate = at(2024, 1, 1); }, true},
        {"ModDate", [](PaymentRequestModel &r) { r.ModDate = at(2024, 1, 1); }, true},
        {"other date", [](PaymentRequestModel &r) { r.InvoiceDate = at(2024, 1, 1); }, false},
        {"number", [](PaymentRequestModel &r) { r.RequestNumber = 4; }, false},
    };
    for (const Case &c : cases) {
        // Each case starts from a new default record, so a field set by one case cannot carry over
        // into the next.
        PaymentRequestModel r;
        c.set(r);
        EXPECT_EQ(r.isNotEmpty(), c.expected) << c.name;
        // The JSON text follows the same rule: a record that counts as empty gives an empty
        // string, even when a field such as RequestNumber is set.
        EXPECT_EQ(PaymentRequestHelper::toJsonString(r).isEmpty(), !c.expected) << c.name;
    }
}

TEST(PaymentRequestModel, columnMapOrderAndGuidSubstitution)
{
    // The comparison is on order as well as names, so moving a column breaks it. Id is absent
    // because toMap adds it only on request, and then in first place.
    const QStringList order{"IdKey",
                            "IdCustomer",
                            "IdInvoice",
                            "IdFile",
                            "AddDate",
                            "ModDate",
                            "Deleted",
                            "DeletedDate",
                            "RequestNumber",
                            "RequestSend",
                            "RequestSendDate",
                            "AtpIdDemandePaiement",
                            "AtpIdClient",
                            "AtpIdTiersFacturation",
                            "CustomerDateOfBirth",
                            "InvoiceNo",
                            "InvoiceDate",
                            "BeginDate",
                            "EndDate",
                            "AdvanceDate",
                            "AdvanceAmount",
                            "InvoiceAmountHT",
                            "InvoiceAmountTTC",
                            "CodeServiceType",
                            "CodeActivity",
                            "StatusCode",
                            "StatusLabel",
                            "TransfertAmount",
                            "TransfertDate",
                            "RejectCode",
                            "RejectComment",
                            "Comment"};
    const PaymentRequestModel r = fullRequest();
    EXPECT_EQ(PaymentRequestHelper::toMap(r).names(), order);
    // calcColumns adds nothing: CustomerDesc is never written.
    EXPECT_EQ(PaymentRequestHelper::toMap(r, true, true).names(), QStringList{"Id"} + order);

    struct Case
    {
        PaymentRequestKeys keys;
        QVariant customer, invoice, file;
    };
    // A key that is given replaces the number in its column and the other columns keep theirs.
    // With idCustomer "gc" the map holds "gc", 4 and 2; with no key it holds the record's own 3, 4
    // and 2. The key idDocument goes to the column IdInvoice.
    const Case cases[] = {
        {{}, qint64(3), qint64(4), qint64(2)},
        {{.idCustomer = "gc"}, "gc", qint64(4), qint64(2)},
        {{.idDocument = "gi"}, qint64(3), "gi", qint64(2)},
        {{.idFile = "gf"}, qint64(3), qint64(4), "gf"},
        {{"gc", "gi", "gf"}, "gc", "gi", "gf"},
    };
    for (const Case &c : cases) {
        const RowMap map = PaymentRequestHelper::toMap(r, false, false, c.keys);
        EXPECT_EQ(map.value(u"IdCustomer"), c.customer);
        EXPECT_EQ(map.value(u"IdInvoice"), c.invoice);
        EXPECT_EQ(map.value(u"IdFile"), c.file);
    }

    PaymentRequestModel unset = r;
    unset.TransfertDate.reset();
    // An unset date is written as the text "null", not as a null value, and a set one as text with
    // milliseconds.
    EXPECT_EQ(PaymentRequestHelper::toMap(unset).value(u"TransfertDate"), QVariant("null"));
    EXPECT_EQ(PaymentRequestHelper::toMap(unset).value(u"InvoiceDate"),
              QVariant("2024-01-01 00:00:00.000"));
}

TEST(PaymentRequestModel, fromMapIsLenient)
{
    // Each entry tries one form of input: text that is no number, a null value, a French yes, a
    // decimal comma, a day-first date, and a number where a text is expected. Columns such as
    // IdInvoice and AddDate are left out on purpose to test the defaults.
    const RowMap map{{"Id", "12"},
                     {"IdCustomer", "abc"},
                     {"RequestNumber", QVariant()},
                     {"RequestSend", "1"},
                     {"Deleted", "OUI"},
                     {"InvoiceAmountTTC", "120,50"},
                     {"TransfertAmount", 7},
                     {"InvoiceDate", "2024-03-05 09:30:00"},
                     {"BeginDate", "05/03/2024"},
                     {"TransfertDate", "null"},
                     {"StatusCode", 30},
                     {"CustomerDesc", "DUPONT Jean"}};
    const PaymentRequestModel r = PaymentRequestHelper::fromMap(map);
    EXPECT_EQ(r.Id, 12);
    // An unreadable link and a missing one both end as -1, so the record does not tell them apart.
    EXPECT_EQ(r.IdCustomer, -1);
    EXPECT_EQ(r.IdInvoice, -1);
    EXPECT_EQ(r.IdFile, -1);
    EXPECT_EQ(r.RequestNumber, 0);
    EXPECT_TRUE(r.RequestSend);
    EXPECT_TRUE(r.Deleted);
    EXPECT_DOUBLE_EQ(r.InvoiceAmountTTC, 120.5);
    EXPECT_DOUBLE_EQ(r.TransfertAmount, 7);
    EXPECT_EQ(r.InvoiceDate, at(2024, 3, 5, 9, 30));
    // The day comes first: "05/03/2024" is 5 March, not 3 May.
    EXPECT_EQ(r.BeginDate, at(2024, 3, 5));
    // The text "null" and a missing column both give the current time. An unset date that toMap
    // wrote as "null" is thus no longer unset once read back.
    ASSERT_TRUE(r.TransfertDate && r.AddDate);
    EXPECT_TRUE(near(*r.TransfertDate, QDateTime::currentDateTime()));
    EXPECT_TRUE(near(*r.AddDate, QDateTime::currentDateTime()));
    EXPECT_TRUE(r.StatusCode.isEmpty()); // not a text: the empty text
    EXPECT_EQ(r.CustomerDesc, QStringLiteral("DUPONT Jean"));
    EXPECT_EQ(r.state, sqlDataSetStates::none);
}

TEST(PaymentRequestDetailModel, newMapAndEmptiness)
{
    // As for a request, New reads the user's file from the global, which is reset before the
    // checks.
    globalVar::userfileId = 3;
    const PaymentRequestDetailModel fresh = PaymentRequestDetailHelper::New();
    globalVar::userfileId = -1;
    EXPECT_EQ(fresh.IdFile, 3);
    EXPECT_EQ(fresh.IdKey.size(), 36);
    ASSERT_TRUE(fresh.BeginDate && fresh.DeletedDate);
    EXPECT_TRUE(near(*fresh.BeginDate, QDateTime::currentDateTime()));

    // The same rule as for requests: IdKey comes first, and Id is put in front of it only when
    // asked for.
    const QStringList order{"IdKey",     "IdRequest", "IdInvoiceDetail", "IdFile",
                            "AddDate",   "ModDate",   "Deleted",         "DeletedDate",
                            "BeginDate", "EndDate",   "CodeServiceType", "CodeActivity",
                            "Quantity",  "Unit",      "UnitTTC",         "TotalTTC",
                            "TotalHT",   "TotalTVA",  "Complement1",     "Complement2"};
    EXPECT_EQ(PaymentRequestDetailHelper::toMap(fresh).names(), order);
    EXPECT_EQ(PaymentRequestDetailHelper::toMap(fresh, true, true).names(),
              QStringList{"Id"} + order);
    // The copy gets numeric links first, so the checks show that the keys "gr" and "gd" win over 4
    // and 5. IdFile still gives 3, the number New took from the global.
    PaymentRequestDetailModel line = fresh;
    line.IdRequest = 4;
    line.IdInvoiceDetail = 5;
    const RowMap map = PaymentRequestDetailHelper::toMap(
        line, false, false, {.idDocumentDetail = "gd", .idFile = "", .idRequest = "gr"});
    EXPECT_EQ(map.value(u"IdRequest"), QVariant("gr"));
    EXPECT_EQ(map.value(u"IdInvoiceDetail"), QVariant("gd"));
    EXPECT_EQ(map.value(u"IdFile"), QVariant(qint64(3)));

    struct Case
    {
        const char *name;
        void (*set)(PaymentRequestDetailModel &);
        bool expected;
    };
    // Here either link is enough by itself, unlike a request, which needs both customer and
    // invoice. A quantity alone still leaves the line empty.
    const Case cases[] = {
        {"default", [](PaymentRequestDetailModel &) {}, false},
        {"IdRequest", [](PaymentRequestDetailModel &l) { l.IdRequest = 1; }, true},
        {"IdInvoiceDetail", [](PaymentRequestDetailModel &l) { l.IdInvoiceDetail = 1; }, true},
        {"ModDate", [](PaymentRequestDetailModel &l) { l.ModDate = at(2024, 1, 1); }, true},
        {"quantity", [](PaymentRequestDetailModel &l) { l.Quantity = 2; }, false},
    };
    for (const Case &c : cases) {
        PaymentRequestDetailModel l;
        c.set(l);
        EXPECT_EQ(l.isNotEmpty(), c.expected) << c.name;
    }

    // Lines are read as leniently as requests: "1,5" becomes 1.5, the unreadable IdRequest becomes
    // -1 and the "null" date becomes the current time.
    const PaymentRequestDetailModel read = PaymentRequestDetailHelper::fromMap(
        {{"Quantity", "1,5"}, {"IdRequest", "x"}, {"EndDate", "null"}, {"Unit", "HEURE"}});
    EXPECT_DOUBLE_EQ(read.Quantity, 1.5);
    EXPECT_EQ(read.IdRequest, -1);
    ASSERT_TRUE(read.EndDate);
    EXPECT_TRUE(near(*read.EndDate, QDateTime::currentDateTime()));
    EXPECT_EQ(read.Unit, QStringLiteral("HEURE"));
}
