/*
 * Runs the request store against a real database: numbering, soft deletion, listing, reading back
 * and relinking to the accounting files. Requests are stored through the fixture, changed through
 * PaymentRequestUtils and read again through PaymentRequestDataSet, whose default filters hide the
 * soft-deleted ones. The connection sqlite::database is shared state; tests that drop it do so as
 * their last step, because the earlier calls need it.
 */
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/paymentrequest/PaymentRequestFixture.h"

TEST_F(PaymentRequestTest, numberingCountsSoftDeletedRequests)
{
    // An empty table answers 0, so the first request gets number 1.
    EXPECT_EQ(PaymentRequestUtils::lastNumber(), 0);
    EXPECT_EQ(PaymentRequestUtils::newNumber(), 1);

    store(request(1));
    // This request gets number 2. After its soft deletion the next number is 3, not 2 again, so a
    // number already given out is not reused.
    const qint64 highest = store(request(PaymentRequestUtils::newNumber()));
    EXPECT_EQ(PaymentRequestUtils::lastNumber(), 2);
    ASSERT_TRUE(PaymentRequestUtils::deleteAsync(highest));
    EXPECT_EQ(PaymentRequestUtils::newNumber(), 3);

    // Without a database the call throws instead of answering 0, which would look like an empty
    // table.
    sqlite::database.reset();
    EXPECT_THROW(PaymentRequestUtils::lastNumber(), SqlError);
}

TEST_F(PaymentRequestTest, softDeleteSetsItsColumnsAndHidesTheRequest)
{
    PaymentRequestModel kept = request(1);
    PaymentRequestModel removed = request(2);
    // An old date, so that a recent ModDate in the row can only come from the deletion.
    removed.ModDate = at(2020, 1, 1);
    const qint64 keptId = store(kept);
    const qint64 removedId = store(removed);
    own->execute("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdRequest]) VALUES (?)", {removedId});

    ASSERT_TRUE(PaymentRequestUtils::deleteAsync(removedId));

    // Read with plain SQL, because a data set with its default filters would not return the
    // deleted row.
    const RowMap row = own->query("SELECT [Deleted], [DeletedDate], [ModDate] FROM "
                                  "[PAYMENT_REQUEST] WHERE Id = ?",
                                  {removedId})
                           .first();
    EXPECT_EQ(row.value(u"Deleted").toInt(), 1);
    const QDateTime now = QDateTime::currentDateTime();
    for (const char16_t *column : {u"DeletedDate", u"ModDate"}) {
        const QDateTime when = QDateTime::fromString(row.value(column).toString(),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_LT(std::llabs(when.secsTo(now)), 5) << row.value(column).toString().toStdString();
    }
    // Its lines stay.
    EXPECT_EQ(count("PAYMENT_REQUEST_DETAIL"), 1);

    PaymentRequestDataSet requests;
    requests.fill();
    ASSERT_EQ(requests.length(), 1);
    EXPECT_EQ(requests.rows().first().Id, keptId);
    // Without the default filters the deleted request is listed too, hence 2 rows instead of 1.
    PaymentRequestDataSet everything({.defaultFilters = false});
    EXPECT_EQ(everything.fill(), 2);
}

TEST_F(PaymentRequestTest, deleteAsyncAnswersFalseAndChangesNothingWhenTheUpdateFails)
{
    const qint64 id = store(request(1));
    const QStringList before = tableSnapshot("PAYMENT_REQUEST");

    // No row has the Id -1. The answer is still true: it tells that nothing failed, not that a
    // request was deleted.
    EXPECT_TRUE(PaymentRequestUtils::deleteAsync(-1));
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST"), before);

    // The trigger makes SQLite refuse the update, which stands for a failed write. The caller gets
    // false and no exception.
    own->execute("CREATE TRIGGER [fail_update] BEFORE UPDATE ON [PAYMENT_REQUEST] "
                 "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    EXPECT_FALSE(PaymentRequestUtils::deleteAsync(id));
    EXPECT_EQ(tableSnapshot("PAYMENT_REQUEST"), before);

    // A missing database also gives false here, whereas lastNumber throws SqlError.
    sqlite::database.reset();
    EXPECT_FALSE(PaymentRequestUtils::deleteAsync(id));
}

TEST_F(PaymentRequestTest, fillReadsCustomerNameAndOrdersBySendDate)
{
    const qint64 dupont = insertCustomer(QStringLiteral("DUPONT"), QStringLiteral("Jean"));
    // With no first name the description must be "MARTIN" alone, without a trailing space.
    const qint64 martin = insertCustomer(QStringLiteral("MARTIN"), QString());
    struct Row
    {
        qint64 customer;
        qint64 invoice;
        QDateTime sent;
        const char *idDemande;
    };
    const Row stored[] = {
        {dupont, 101, at(2024, 3, 1), "DP-A"}, {martin, 102, at(2024, 5, 1), ""},
        {dupont, 103, at(2024, 4, 1), "DP-C"}, {dupont, 104, at(2024, 4, 1), "DP-D"},
        {-1, 105, at(2024, 1, 1), ""},
    };
    QList<qint64> ids;
    for (const Row &row : stored) {
        // The list grows with each stored row, so the numbers run from 1 to 5 and ids[i] belongs
        // to stored[i].
        PaymentRequestModel r = request(ids.size() + 1, row.customer, row.invoice);
        r.RequestSendDate = row.sent;
        r.AtpIdDemandePaiement = QString::fromLatin1(row.idDemande);
        ids.append(store(r));
    }
    // Removes invoice 104 (DP-D), which shares its send date with 103; four of the five rows
    // remain.
    PaymentRequestUtils::deleteAsync(ids[3]);

    PaymentRequestDataSet requests;
    ASSERT_EQ(requests.fill(), 4);
    QStringList seen;
    for (const PaymentRequestModel &r : requests.rows())
        seen.append(QString::number(r.IdInvoice) + u':' + r.CustomerDesc);
    // Latest send date first: May (102), April (103), March (101), January (105). The request
    // without a customer stays in the list with an empty description.
    EXPECT_EQ(seen, QStringList({"102:MARTIN", "103:DUPONT Jean", "101:DUPONT Jean", "105:"}));
    // The identifiers follow the order of the rows, and requests that have none are skipped.
    EXPECT_EQ(requests.getIdDemandePaiementList(), QStringList({"DP-C", "DP-A"}));
    ASSERT_NE(requests.rowFromIdDemandePaiement("DP-A"), nullptr);
    EXPECT_EQ(requests.rowFromIdDemandePaiement("DP-A")->Id, ids[0]);
    // The data set's own object.
    requests.rowFromIdDemandePaiement("DP-A")->StatusCode = "70";
    // Index 2 is invoice 101, the third row in send order, which carries DP-A.
    EXPECT_EQ(requests.rows()[2].StatusCode, QStringLiteral("70"));
    // DP-D belongs to the deleted request, which was not loaded. "DP" finds nothing either,
    // because the whole identifier must match.
    EXPECT_EQ(requests.rowFromIdDemandePaiement("DP-D"), nullptr);
    EXPECT_EQ(requests.rowFromIdDemandePaiement("DP"), nullptr);

    // The invoices a customer already used, soft-deleted requests left out.
    PaymentRequestDataSet used;
    // The customer must be set before fill, which uses it to choose the rows.
    used.idCustomer = dupont;
    used.fill();
    EXPECT_EQ(used.getInvoiceIdList(), QList<qint64>({103, 101}));
    PaymentRequestDataSet none;
    none.idCustomer = 999;
    none.fill();
    EXPECT_TRUE(none.getInvoiceIdList().isEmpty());
    EXPECT_TRUE(none.getIdDemandePaiementList().isEmpty());
    // No current row: a fresh request the data set does not hold.
    EXPECT_EQ(none.row().Id, -1);
    EXPECT_EQ(none.row().IdKey.size(), 36);
    // Asking for the current row did not add the fresh request to the rows.
    EXPECT_EQ(none.length(), 0);
}

TEST_F(PaymentRequestTest, storedRequestReadsBackFieldByField)
{
    PaymentRequestModel r = request(9, 3, 4);
    // Accents, French quotation marks and double quotes must come back unchanged from the
    // database.
    r.StatusLabel = QStringLiteral("Payée « été » \"ok\"");
    r.InvoiceAmountTTC = 120.5;
    r.TransfertDate = at(2024, 2, 3, 4, 5, 6);
    r.CustomerDateOfBirth = at(1950, 6, 7);
    r.Id = store(r);
    PaymentRequestDataSet requests;
    requests.fill({.id = r.Id});
    ASSERT_EQ(requests.length(), 1);
    const PaymentRequestModel &read = requests.rows().first();
    // Both maps include Id, while CustomerDesc is not among their columns, so the customer name
    // read with the row cannot affect the comparison.
    RowMap expected = PaymentRequestHelper::toMap(r, true);
    RowMap actual = PaymentRequestHelper::toMap(read, true);
    EXPECT_EQ(actual.toJson().dump(), expected.toJson().dump());
}

TEST_F(PaymentRequestTest, setIdFileFromComptaFollowsTheInvoices)
{
    const qint64 fileA = accounting.addUserFile().title("A").insert();
    const qint64 fileB = accounting.addUserFile().title("B").insert();
    // The customer belongs to file A, but one of the two invoices is in file B. The second request
    // must end in B, which shows that the invoice decides and not the customer.
    const qint64 customer = accounting.addCustomer().file(fileA).insert();
    const qint64 invoiceA = accounting.addInvoice().file(fileA).customer(customer).insert();
    const qint64 invoiceB = accounting.addInvoice().file(fileB).customer(customer).insert();
    const qint64 first = store(request(1, -1, invoiceA));
    const qint64 second = store(request(2, -1, invoiceB));
    // No invoice has the Id 9999.
    const qint64 orphan = store(request(3, -1, 9999));
    PaymentRequestUtils::deleteAsync(second);

    // The invoices as the backup reads them before it relinks.
    openAccounting();
    QuarvoComptaAccountingDocumentDataSet invoices(
        accountingFile(), {.defaultFilters = false, .orderBy = false, .tableOnly = true});
    invoices.fill();
    // All three requests count, including the deleted one and the one without an invoice, which
    // gets -1 as its file.
    EXPECT_EQ(PaymentRequestUtils::setIdFileFromCompta(invoices.idFilesById()), 3);
    PaymentRequestDataSet requests({.defaultFilters = false});
    requests.fill();
    EXPECT_EQ(requests.rowOfId(first)->IdFile, fileA);
    EXPECT_EQ(requests.rowOfId(second)->IdFile, fileB);
    EXPECT_EQ(requests.rowOfId(orphan)->IdFile, -1);
    // Relinking changes the file of a deleted request without bringing it back.
    EXPECT_TRUE(requests.rowOfId(second)->Deleted);
}
