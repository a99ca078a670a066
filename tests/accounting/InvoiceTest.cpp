// The accounting invoices: which ones are offered for a payment request, their totals,
// discount, shipping, payments and balance as computed by SQLite, and the in-memory search.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

#include <algorithm>

namespace {

// Tolerance for computed amounts, smaller than the one cent step between two different results.
constexpr double invoiceCent = 0.005;

// Keeps the order of the rows. Tests that only care about which ids are present sort the list
// afterwards.
QList<qint64> invoiceIdsOf(const RowList<QuarvoComptaAccountingDocumentModel> &rows)
{
    QList<qint64> ids;
    for (const QuarvoComptaAccountingDocumentModel &row : rows)
        ids.append(row.Id);
    return ids;
}

// Takes its own copy of the list, so sorting leaves the caller's order alone.
QList<qint64> sortedIds(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every document read through the invoice select as row maps, with the computed columns that
// the record does not keep.
QList<RowMap> selectAll()
{
    // This set only builds the command text, which then runs on a separately opened linked file.
    // Nothing is bound because neither a filter nor excluded ids are set.
    QuarvoComptaAccountingDocumentDataSet all({.defaultFilters = false});
    return AccountingFileLink::openLinked()->query(all.getCommand(false, QString(), true, false));
}

// The pointer refers into the given list and is valid only while that list lives unchanged. It is
// null when the id is missing, so the tests assert it before use.
const RowMap *rowOf(const QList<RowMap> &rows, qint64 id)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [id](const RowMap &row) {
        return row.value(u"Id").toLongLong() == id;
    });
    return found == rows.cend() ? nullptr : &*found;
}

// Has no constructor, unlike the other invoice fixtures: each test writes just the scenario it
// needs and calls connect() afterwards, so the row counts and sums it expects are not changed by
// other data.
class InvoiceTest : public AccountingTest
{
};

// Checks the offered ids as a whole, then narrows the same selection by customer and by exclusion,
// and ends with the fields of one offered invoice.
TEST_F(InvoiceTest, TheOfferedInvoiceMatrixGivesExactlyTheExpectedIds)
{
    const OfferedInvoiceMatrix m = AccountingScenarios::offeredInvoiceMatrix(db);
    connect();

    QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
    offered.fill();
    // Both sides are sorted because the select orders by document date and number, while the
    // matrix has its own order.
    EXPECT_EQ(sortedIds(invoiceIdsOf(offered.rows())), sortedIds(m.offeredIds()));
    // Repeats the check one document at a time, so a failure prints the reason why that document
    // should or should not be offered.
    for (const AccountingScenarioRow &row : m.rows) {
        EXPECT_EQ(invoiceIdsOf(offered.rows()).contains(row.id), row.expected)
            << row.why.toStdString();
    }

    QuarvoComptaAccountingDocumentDataSet ofCustomer(linkedFile());
    ofCustomer.idCustomer = m.customer;
    ofCustomer.fill();
    EXPECT_EQ(sortedIds(invoiceIdsOf(ofCustomer.rows())), sortedIds({m.plain, m.dueSixCents}));

    // The same set is filled again after a field has changed. The new rows replace the earlier
    // ones, so only the invoice not excluded is left.
    ofCustomer.excludeInvoiceIdList = {m.plain};
    ofCustomer.fill();
    EXPECT_EQ(invoiceIdsOf(ofCustomer.rows()), QList<qint64>{m.dueSixCents});

    const QuarvoComptaAccountingDocumentModel *due = offered.rowOfId(m.dueSixCents);
    ASSERT_NE(due, nullptr);
    // 120.00 less 119.94 paid leaves 0.06 due, just over the five cents an invoice must exceed to
    // be offered.
    EXPECT_NEAR(due->TotalTTC, 120.0, invoiceCent);
    EXPECT_NEAR(due->PaymentTotalTTC, 119.94, invoiceCent);
    EXPECT_EQ(due->CustomerDesc, QStringLiteral("Mme Bernard Sophie"));
    // The sum covers the rows of the set: three offered invoices of 120.00 make 360.00.
    EXPECT_NEAR(offered.sumTotalTTC(), 3 * 120.0, invoiceCent);
    EXPECT_EQ(offered.idFileFromId(m.plain), db.defaultUserFile());
    // This document exists in the database but is not offered as it has no line, so its id cannot
    // be looked up here.
    EXPECT_EQ(offered.idFileFromId(m.noLine), -1) << "not in the rows";
}

// Reads through selectAll() because several of these documents are not offered and would be
// missing from a filtered set.
TEST_F(InvoiceTest, TheBalanceThresholdIsMoreThanFiveCentsDue)
{
    const OfferedInvoiceMatrix m = AccountingScenarios::offeredInvoiceMatrix(db);
    connect();
    const QList<RowMap> rows = selectAll();
    // The balance is payments less total, so an amount due is negative: 119.94 - 120.00 = -0.06.
    // An overpaid invoice gives 0, not a positive balance. The offered condition is strictly below
    // -0.05, which leaves out the invoice with exactly five cents due.
    const struct
    {
        qint64 id;
        double balance;
    } cases[] = {{m.plain, -120.0},  {m.dueSixCents, -0.06}, {m.dueFiveCents, -0.05},
                 {m.fullyPaid, 0.0}, {m.overpaid, 0.0},      {m.noLine, 0.0}};
    for (const auto &c : cases) {
        const RowMap *row = rowOf(rows, c.id);
        ASSERT_NE(row, nullptr) << c.id;
        // Much tighter than half a cent, since a small drift in the balance could move an invoice
        // across the five cent threshold.
        EXPECT_NEAR(row->value(u"BalanceTTC").toDouble(), c.balance, 1e-9) << c.id;
    }
    const RowMap *mixed = rowOf(rows, m.mixedLines);
    ASSERT_NE(mixed, nullptr);
    // Two lines of which one enters RowSAPCount. An invoice is offered only when both counts are
    // equal and above zero, so 2 against 1 rules this one out.
    EXPECT_EQ(mixed->value(u"RowCount").toInt(), 2);
    EXPECT_EQ(mixed->value(u"RowSAPCount").toInt(), 1);
}

// Checks the amounts in the rows of the select first, then the same kind of totals in the records
// of a filled set, which are read by another path.
TEST_F(InvoiceTest, DiscountAndShippingEnterTheTotals)
{
    const DiscountShippingScenario s = AccountingScenarios::discountAndShipping(db);
    connect();
    const QList<RowMap> rows = selectAll();
    for (const ExpectedInvoiceTotals &expected : s.invoices) {
        SCOPED_TRACE(expected.why.toStdString());
        const RowMap *row = rowOf(rows, expected.invoice);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->value(u"TotalHT").toDouble(), expected.totalHT, invoiceCent);
        EXPECT_NEAR(row->value(u"TotalTTC").toDouble(), expected.totalTTC, invoiceCent);
        EXPECT_NEAR(row->value(u"TotalTVA").toDouble(), expected.totalTVA, invoiceCent);
        EXPECT_NEAR(row->value(u"DiscountHT").toDouble(), expected.discountHT, invoiceCent);
        EXPECT_NEAR(row->value(u"DiscountTTC").toDouble(), expected.discountTTC, invoiceCent);
        EXPECT_NEAR(row->value(u"ShippingCostHT").toDouble(), expected.shippingHT, invoiceCent);
        EXPECT_NEAR(row->value(u"ShippingCostTTC").toDouble(), expected.shippingTTC, invoiceCent);
        // Discount and shipping change the amounts but not the quantity, which is 2 for every
        // invoice of the scenario.
        EXPECT_NEAR(row->value(u"TotalQuantity").toDouble(), 2.0, invoiceCent);
    }

    QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
    offered.idCustomer = s.customer;
    offered.fill();
    const QuarvoComptaAccountingDocumentModel *discounted = offered.rowOfId(s.discountOnly);
    ASSERT_NE(discounted, nullptr);
    // The discount is already taken off in these totals, and the tax is the difference between
    // them: 108.00 - 90.00 = 18.00.
    EXPECT_NEAR(discounted->TotalHT, 90.0, invoiceCent);
    EXPECT_NEAR(discounted->TotalTTC, 108.0, invoiceCent);
    EXPECT_NEAR(discounted->TotalTVA, 18.0, invoiceCent);
}

// Compares every payment column of the select for each document, then checks that the last payment
// date reaches the record as a date.
TEST_F(InvoiceTest, PaymentsOfTheLifeCycleCount)
{
    const LifeCyclePaymentsScenario s = AccountingScenarios::lifeCyclePayments(db);
    connect();
    const QList<RowMap> rows = selectAll();
    for (const ExpectedPayments &expected : s.documents) {
        SCOPED_TRACE(expected.why.toStdString());
        const RowMap *row = rowOf(rows, expected.document);
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->value(u"PaymentTotalTTC").toDouble(), expected.paymentTotalTTC,
                    invoiceCent);
        EXPECT_NEAR(row->value(u"PaymentTotalHT").toDouble(), expected.paymentTotalHT, invoiceCent);
        EXPECT_NEAR(row->value(u"PaymentTotalTVA").toDouble(), expected.paymentTotalTVA,
                    invoiceCent);
        EXPECT_EQ(row->value(u"PaymentCount").toLongLong(), expected.paymentCount);
        EXPECT_EQ(row->value(u"PaymentLastDate").toString(), expected.paymentLastDate);
        // A null value also converts to an empty text, so the line above cannot tell a missing
        // date from an empty one. This one requires a real NULL when no payment date is expected.
        EXPECT_EQ(row->value(u"PaymentLastDate").isNull(), expected.paymentLastDate.isEmpty());
        EXPECT_NEAR(row->value(u"SelfPaymentTotalTTC").toDouble(), expected.selfPaymentTotalTTC,
                    invoiceCent);
        EXPECT_NEAR(row->value(u"SelfPaymentTotalHT").toDouble(), expected.selfPaymentTotalHT,
                    invoiceCent);
        EXPECT_EQ(row->value(u"SelfPaymentCount").toLongLong(), expected.selfPaymentCount);
        EXPECT_NEAR(row->value(u"BalanceTTC").toDouble(), expected.balanceTTC, invoiceCent);
    }

    QuarvoComptaAccountingDocumentDataSet offered(linkedFile());
    offered.idCustomer = s.customer;
    offered.fill();
    const QuarvoComptaAccountingDocumentModel *invoice = offered.rowOfId(s.invoice);
    // The set holds offered invoices only, so finding this one also proves that its payments have
    // not settled it.
    ASSERT_NE(invoice, nullptr) << "34.00 still due";
    // The record holds a date and time, and a payment date reads as midnight of that day.
    EXPECT_EQ(invoice->PaymentLastDate, QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
}

// Works on the command texts alone, so neither scenario data nor a connection is needed. It fixes
// the conditions, their order and their place in both forms of the select.
TEST_F(InvoiceTest, TheConditionTextsFollowTheFields)
{
    using Sql = QuarvoComptaAccountingDocumentSql;
    QuarvoComptaAccountingDocumentDataSet invoices;
    invoices.form = QuarvoComptaInvoiceForm::single;
    invoices.idCustomer = 12;
    invoices.excludeInvoiceIdList = {5, 9};
    // The excluded ids are one bound value, before the filter's own.
    invoices.filterArguments = {QStringLiteral("x")};
    // The id list travels as the JSON text [5,9], which json_each expands into rows. One
    // placeholder thus serves a list of any length, and its value must come first because its
    // condition precedes the filter in the command.
    EXPECT_EQ(invoices.commandArguments(), (QVariantList{QStringLiteral("[5,9]"), "x"}));
    // The filter text is passed empty, so the WHERE part below contains only the conditions that
    // come from the fields and the default filters.
    const QString sql = invoices.getCommand(true, QString(), true, false);
    EXPECT_TRUE(sql.contains(
        QStringLiteral(
            "WHERE [BOOKDOCUMENT].[Id_Credit]=-1 AND [BOOKDOCUMENT].[Archived]=0 AND "
            "[BOOKDOCUMENT].[Delete]=0 AND [BOOKDOCUMENT].[DocumentType]=3 AND "
            "[USERFILE].[Delete]=0 AND [BOOKDOCUMENT].[UrssafApiPaymentRequest]=0 AND ") +
        Sql::offeredConditions(false) +
        QStringLiteral(" AND [CUSTOMER].[Id]=12 AND [BOOKDOCUMENT].[Id] NOT IN (SELECT value "
                       "FROM json_each(?)) AND [BOOKDOCUMENT].[Id_File]!=-1  GROUP BY "
                       "[BOOKDOCUMENT].[Id] ORDER BY [BOOKDOCUMENT].[DocumentDate], "
                       "[BOOKDOCUMENT].[DocumentNo]")))
        << sql.toStdString();
    // The single query tests the computed values written out, never their result names.
    EXPECT_TRUE(Sql::offeredConditions(false).startsWith(Sql::rowCount(false) + u'>'));
    // A WHERE clause is evaluated before the results of its own SELECT exist, so the single form
    // has to repeat the balance expression in full.
    EXPECT_FALSE(Sql::offeredConditions(false).contains(QStringLiteral("BalanceTTC")));

    // In levels: the plain conditions in the grouped inner query, those on computed values
    // after it, on the columns of the level that computed them.
    invoices.form = QuarvoComptaInvoiceForm::levels;
    const QString levels = invoices.getCommand(true, QString(), true, false);
    // In SQLite a limit of -1 means no limit, so no row is lost, but its presence keeps the
    // optimizer from merging this inner query into the outer one or moving outer conditions into
    // it.
    EXPECT_TRUE(levels.contains(QStringLiteral(
        "WHERE [BOOKDOCUMENT].[Id_Credit]=-1 AND [BOOKDOCUMENT].[Archived]=0 AND "
        "[BOOKDOCUMENT].[Delete]=0 AND [BOOKDOCUMENT].[DocumentType]=3 AND [USERFILE].[Delete]=0 "
        "AND [BOOKDOCUMENT].[UrssafApiPaymentRequest]=0 AND [CUSTOMER].[Id]=12 AND "
        "[BOOKDOCUMENT].[Id] NOT IN (SELECT value FROM json_each(?)) AND "
        "[BOOKDOCUMENT].[Id_File]!=-1  GROUP BY [BOOKDOCUMENT].[Id]  LIMIT -1 OFFSET 0)")));
    // The row counts apply to every invoice. After that, a row with QVO_Unreadable set passes
    // whatever its amounts are, while the others need more than five cents due and totals within
    // 999999999.99 either way.
    EXPECT_EQ(Sql::offeredConditions(true),
              QStringLiteral("[BOOKDOCUMENT].[QVO_RowCount]>0 AND "
                             "[BOOKDOCUMENT].[QVO_RowCount]=[BOOKDOCUMENT].[QVO_RowSAPCount] AND "
                             "([BOOKDOCUMENT].[QVO_Unreadable] IS NOT NULL OR "
                             "([BOOKDOCUMENT].[QVO_BalanceTTC]<-0.05 AND "
                             "ABS([BOOKDOCUMENT].[QVO_TotalHT]) <= 999999999.99 AND "
                             "ABS([BOOKDOCUMENT].[QVO_TotalTTC]) <= 999999999.99 AND "
                             "ABS([BOOKDOCUMENT].[QVO_PaymentTotalTTC]) <= 999999999.99))"));
    // The order is given on the outermost query, since SQL does not promise that the order of an
    // inner query survives.
    EXPECT_TRUE(levels.endsWith(QStringLiteral(") AS [BOOKDOCUMENT] WHERE ") +
                                Sql::offeredConditions(true) +
                                QStringLiteral(" ORDER BY [BOOKDOCUMENT].[DocumentDate], "
                                               "[BOOKDOCUMENT].[DocumentNo]")));

    // With filters and ordering off, the command ends right after GROUP BY.
    QuarvoComptaAccountingDocumentDataSet plain({.defaultFilters = false});
    plain.form = QuarvoComptaInvoiceForm::single;
    const QString whole = plain.getCommand(false, QString(), false, false);
    EXPECT_TRUE(whole.endsWith(QuarvoComptaAccountingDocumentSql::from() +
                               QStringLiteral("  GROUP BY [BOOKDOCUMENT].[Id] ")))
        << "no WHERE part";
    // The table-only form has no joins and no computed columns, just the stored ones. It keeps the
    // grouping by id.
    EXPECT_EQ(plain.getCommand(false, QString(), false, true),
              QStringLiteral("SELECT *  FROM [BOOKDOCUMENT]   GROUP BY [BOOKDOCUMENT].[Id] "));
}

// Searches rows that are already loaded. The dates and references are set beforehand so that each
// search text has a known set of matches.
TEST_F(InvoiceTest, SearchMatchesReferenceCustomerDateAndAmounts)
{
    const DiscountShippingScenario s = AccountingScenarios::discountAndShipping(db);
    // This update has no condition and must run before the next one, which gives a single invoice
    // a date in March. In the other order every invoice would be dated February and the search for
    // 2024-03 would find nothing.
    db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentDate] = ?"),
               {QStringLiteral("2024-02-10 00:00:00.000")});
    db.execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentDate] = ?, [Reference] = ?, "
                              "[DocumentRef] = ? WHERE [Id] = ?"),
               {QStringLiteral("2024-03-05 00:00:00.000"), QStringLiteral("Chantier 100% O'Neil"),
                QStringLiteral("FA-777"), s.shippingOnly});
    // Connecting and filling come after the updates, because the search sees only what fill() has
    // read.
    connect();

    struct Case
    {
        const char *search;
        QList<qint64> ids;
    };
    // The empty text keeps every row. Percent sign, underscore and quote are ordinary characters:
    // "_" finds nothing, whereas as an SQL wildcard it would match any character. The name search
    // ignores case.
    const Case cases[] = {
        {"", {s.discountOnly, s.shippingOnly, s.discountAndShipping}},
        {"108.0", {s.discountOnly}},   // TotalTTC 108 reads 108.0
        {"130.54", {s.shippingOnly}},  // TotalTTC
        {"2024-03", {s.shippingOnly}}, // the stored date text
        {"05/03/2024", {}},            // the displayed form is not searched
        {"FA-777", {}},                // DocumentRef is not searched
        {"garnier", {s.discountOnly, s.shippingOnly, s.discountAndShipping}},
        {"100%", {s.shippingOnly}},
        {"o'neil", {s.shippingOnly}},
        {"_", {}},
        {"'; DELETE FROM BOOKDOCUMENT; --", {}},
    };
    // Taken before the searches and compared at the end, to show that no search text, even one
    // that looks like SQL, changes the stored document.
    const QStringList before = snapshot(QStringLiteral("BOOKDOCUMENT"), s.shippingOnly);
    QuarvoComptaAccountingDocumentDataSet invoices(linkedFile());
    invoices.idCustomer = s.customer;
    invoices.fill();
    for (const Case &c : cases) {
        // Each search starts again from all loaded rows, not from the previous result: "FA-777"
        // leaves none, yet "garnier" right after it finds all three without another fill().
        invoices.search = QString::fromUtf8(c.search);
        invoices.filterExec();
        EXPECT_EQ(sortedIds(invoiceIdsOf(invoices.rows())), sortedIds(c.ids)) << c.search;
    }
    EXPECT_EQ(snapshot(QStringLiteral("BOOKDOCUMENT"), s.shippingOnly), before);
}

// Reads the plain table without filters, so documents that are never offered are read as well,
// including those whose user file is deleted or absent.
TEST_F(InvoiceTest, RestoreReadsEveryDocumentWithItsGuid)
{
    const OfferedInvoiceMatrix m = AccountingScenarios::offeredInvoiceMatrix(db);
    connect();
    QuarvoComptaAccountingDocumentDataSet all(
        linkedFile(), {.defaultFilters = false, .orderBy = false, .tableOnly = true});
    // fill() returns the number of rows read, and with createKeyGuidList it also builds one key
    // entry per row. Both must equal the number of documents in the matrix.
    EXPECT_EQ(all.fill({.createKeyGuidList = true}), m.rows.size());
    EXPECT_EQ(all.keyGuidList.items().size(), m.rows.size());
    EXPECT_EQ(all.idFileFromId(m.inDeletedUserFile), m.deletedUserFile);
    // The row is present, but it belongs to no user file, so its own value is -1.
    EXPECT_EQ(all.idFileFromId(m.withoutUserFile), -1);
    EXPECT_EQ(all.rowOfId(m.alreadyMarked)->UrssafApiIdDemandePaiement,
              QStringLiteral("d3a1f0c2-5b7e-4c1a-9f00-000000000001"));
}

// Covers a set that has never been filled and has no connection, then the blank record it hands
// out and the maps written from that record.
TEST_F(InvoiceTest, BlankRecordsAndEmptySets)
{
    QuarvoComptaAccountingDocumentDataSet empty;
    // With no rows the sum is 0 and any id lookup gives -1, so callers need no separate check for
    // an empty set.
    EXPECT_EQ(empty.sumTotalTTC(), 0.0);
    EXPECT_EQ(empty.idFileFromId(1), -1);
    const QuarvoComptaAccountingDocumentModel blank = empty.row();
    EXPECT_EQ(blank.Id, -1);
    EXPECT_EQ(blank.DocumentType, 0);
    // A blank record therefore cannot be recognised with isNotEmpty(); its Id of -1 is what marks
    // it here.
    EXPECT_TRUE(blank.isNotEmpty()) << "its dates are set";
    EXPECT_TRUE(blank.UrssafApiPaymentRequestDate.has_value());

    const RowMap map = QuarvoComptaAccountingDocumentHelper::toMap(blank, true, true);
    // The two flags add one column to the 42 that toMap() gives by default, as the last check
    // shows. A stored column added to the record changes both counts.
    EXPECT_EQ(map.size(), 43);
    EXPECT_EQ(map.nameAt(0), QStringLiteral("Id"));
    EXPECT_FALSE(map.contains(u"TotalTTC")) << "computed columns are never in the map";
    EXPECT_EQ(QuarvoComptaAccountingDocumentHelper::toMap(blank).size(), 42);
}

} // namespace
