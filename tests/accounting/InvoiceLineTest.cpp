// The lines of an accounting invoice with their amounts computed by SQLite, and the exact
// formula texts that the invoice select sums.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"
#include "app/data/accounting/journal/QuarvoComptaAccountingJournalSql.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

namespace {

using LineSql = QuarvoComptaAccountingDocumentDetailSql;

// Half a cent absorbs floating point noise but still catches an amount that is one cent off:
// 120.01 against 120.00 differs by 0.01 and fails.
constexpr double cent = 0.005;

// Keeps the order of the rows, so comparing the result with a list also checks the sorting.
QList<qint64> lineIdsOf(const RowList<QuarvoComptaAccountingDocumentDetailModel> &rows)
{
    QList<qint64> ids;
    for (const QuarvoComptaAccountingDocumentDetailModel &row : rows)
        ids.append(row.Id);
    return ids;
}

// Every test starts from the same invoice lines, written while the members are initialised and
// therefore before connect() runs in the constructor body.
class InvoiceLineTest : public AccountingTest
{
protected:
    InvoiceLineTest()
        : s(AccountingScenarios::invoiceLines(db))
    {
        connect();
    }

    InvoiceLinesScenario s;
};

// Compares the computed amounts of each scenario line with the expected ones, then checks that the
// stored fields of one line arrive unchanged.
TEST_F(InvoiceLineTest, LineAmountsAreComputedBySqlite)
{
    QuarvoComptaAccountingDocumentDetailDataSet lines(linkedFile(), -1);
    lines.fill();
    for (const ExpectedLineAmounts &expected : s.amounts) {
        SCOPED_TRACE(expected.why.toStdString());
        const QuarvoComptaAccountingDocumentDetailModel *line = lines.rowOfId(expected.id);
        // Stops before the pointer is used when the line was not read.
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->UnitTTC, expected.unitTTC, cent);
        EXPECT_NEAR(line->TotalHT, expected.totalHT, cent);
        EXPECT_NEAR(line->TotalTTC, expected.totalTTC, cent);
        EXPECT_NEAR(line->TotalTVA, expected.totalTVA, cent);
    }
    const QuarvoComptaAccountingDocumentDetailModel *example = lines.rowOfId(s.exampleLine);
    ASSERT_NE(example, nullptr);
    // Stored values are compared exactly, unlike the computed amounts above, because no arithmetic
    // has touched them.
    EXPECT_EQ(example->Price, 50.0);
    EXPECT_EQ(example->Quantity, 2.0);
    EXPECT_EQ(example->VatRound, 10000);
    EXPECT_EQ(example->Id_BookDocument, s.invoice);
}

// The first set checks the order and the default filters, the second what remains when those
// filters are off.
TEST_F(InvoiceLineTest, TheLinesOfOneInvoiceComeByPosThenId)
{
    QuarvoComptaAccountingDocumentDetailDataSet lines(linkedFile(), s.invoice);
    lines.fill();
    EXPECT_EQ(lineIdsOf(lines.rows()), s.linesInOrder) << "the Id_File -1 line is left out";

    // Without the default filters the line with Id_File -1 comes back, but the restriction to one
    // invoice still holds, so the line of the other invoice stays out.
    QuarvoComptaAccountingDocumentDetailDataSet all(linkedFile(), s.invoice,
                                                    {.defaultFilters = false});
    all.fill();
    EXPECT_TRUE(lineIdsOf(all.rows()).contains(s.hiddenLine));
    EXPECT_FALSE(lineIdsOf(all.rows()).contains(s.otherInvoiceLine));
    // A result of -1 has two meanings: the line itself stores -1, as here, or the id is not among
    // the rows, as with 987654 below. Callers cannot tell them apart from the result alone.
    EXPECT_EQ(all.idFileFromId(s.hiddenLine), -1);
    EXPECT_EQ(all.idFileFromId(s.exampleLine), db.defaultUserFile());
    EXPECT_EQ(all.idFileFromId(987654), -1);
}

TEST_F(InvoiceLineTest, SummedLineTotalsAreAbsoluteAndZeroWithoutLines)
{
    // This fragment is the source of both sums. Each copy brings its own placeholder, which is why
    // the invoice id is bound twice below.
    const QString query = QStringLiteral("FROM [BOOKDOCUMENTDETAIL] WHERE "
                                         "[BOOKDOCUMENTDETAIL].[Id_BookDocument] = ?");
    const std::shared_ptr<SqliteConnection> file = linkedFile();
    const auto sums = [&](qint64 invoice) {
        return file
            ->query(QStringLiteral("SELECT ") + LineSql::totalHTSum(query) +
                        QStringLiteral(" AS ht, ") + LineSql::totalTTCSum(query) +
                        QStringLiteral(" AS ttc"),
                    {invoice, invoice})
            .first();
    };
    // ABS is applied to the finished sum, so an invoice whose lines add up to -100 and -120 reads
    // as 100 and 120.
    const RowMap negative = sums(s.negativeInvoice);
    EXPECT_NEAR(negative.value(u"ht").toDouble(), 100.0, cent);
    EXPECT_NEAR(negative.value(u"ttc").toDouble(), 120.0, cent);
    // No line has this invoice id. SUM over no rows is NULL, ABS keeps it NULL, and COALESCE turns
    // it into 0.
    const RowMap none = sums(-42);
    EXPECT_EQ(none.value(u"ht").toDouble(), 0.0);
    EXPECT_EQ(none.value(u"ttc").toDouble(), 0.0);
}

// A map holding only an id shows which defaults reading supplies for absent columns, and the same
// record is then written back to a map.
TEST_F(InvoiceLineTest, ReadingDefaultsAndConversions)
{
    const QuarvoComptaAccountingDocumentDetailModel line =
        QuarvoComptaAccountingDocumentDetailHelper::fromMap(RowMap{{QStringLiteral("Id"), 7}});
    EXPECT_EQ(line.Id_Item, -1);
    EXPECT_EQ(line.Quantity, 1.0);
    EXPECT_EQ(line.VatRound, 10000);
    EXPECT_EQ(line.ActivityType, 0) << "read default, unlike the constructor's 4";
    EXPECT_TRUE(line.Add_Date.has_value()) << "a missing date reads as now";

    const RowMap map = QuarvoComptaAccountingDocumentDetailHelper::toMap(line);
    // The map has the 18 columns to be stored, Id first. Amounts computed by the select, such as
    // TotalTTC, stay out of it.
    EXPECT_EQ(map.nameAt(0), QStringLiteral("Id"));
    EXPECT_EQ(map.size(), 18);
    EXPECT_FALSE(map.contains(u"TotalTTC"));
    EXPECT_TRUE(line.toString().startsWith(QStringLiteral("{\"Id\":7,")));
}

// The formula templates are kept exactly as written, blanks included, each stored amount read
// as a number (a text "1 234,56" is 1234.56): they decide the cents.
TEST(InvoiceLineSql, FormulaTextsAreKeptExactly)
{
    using QuarvoComptaAmounts::readAsNumbers;
    // Passing false leaves out the alias, so the expression can be placed inside another one. The
    // call to unitTTC() without an argument below ends with its alias instead.
    EXPECT_EQ(
        LineSql::unitHT(false),
        readAsNumbers(QStringLiteral("COALESCE(ROUND([BOOKDOCUMENTDETAIL].[Price] *  "
                                     "(1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) + 0.000  "
                                     ",2), 0.00)")));
    // The net price is rounded to cents first, then tax is added, the result is cut to the
    // precision of VatRound and rounded again. With VatRound 10000, a price of 12.34 without
    // discount at 5.5% gives 13.0187, then 13.02.
    EXPECT_EQ(LineSql::unitTTC(),
              readAsNumbers(QStringLiteral(
                  "COALESCE(ROUND(CAST(CAST(ROUND([BOOKDOCUMENTDETAIL].[Price] * "
                  "(1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) + 0.000  ,2) * (1 + "
                  "([BOOKDOCUMENTDETAIL].[VatRate]/100)) * [BOOKDOCUMENTDETAIL].[VatRound] as "
                  "integer) as float) / [BOOKDOCUMENTDETAIL].[VatRound] + 0.000  ,2), 0.00) as "
                  "UnitTTC")));
    // Price is multiplied by quantity before the first rounding, and each line is rounded before
    // the sum. A price of 0.333 times 3 gives 0.999, so 1.00 before tax; rounding the unit price
    // first would give 0.99.
    EXPECT_EQ(LineSql::totalTTCSum(QStringLiteral("FROM X")),
              readAsNumbers(QStringLiteral(
                  "COALESCE((SELECT ABS(SUM(ROUND(CAST(CAST(ROUND(([BOOKDOCUMENTDETAIL].[Price] * "
                  "[BOOKDOCUMENTDETAIL].[Quantity]) * "
                  "(1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) + 0.000  ,2) * (1 + "
                  "([BOOKDOCUMENTDETAIL].[VatRate]/100)) * [BOOKDOCUMENTDETAIL].[VatRound] as "
                  "integer) as float) / [BOOKDOCUMENTDETAIL].[VatRound] + 0.000  ,2))) FROM X), "
                  "0.00)")));
    // Quantities are summed without rounding, since they may have more decimals than an amount in
    // cents.
    EXPECT_EQ(LineSql::totalQuantity(QStringLiteral("FROM X")),
              readAsNumbers(QStringLiteral(
                  "COALESCE((SELECT ABS(SUM([BOOKDOCUMENTDETAIL].[Quantity])) FROM X), 0.000)")));
    // The fallback is null rather than a date, so an invoice without payments stays
    // distinguishable from one with a last payment date.
    EXPECT_EQ(QuarvoComptaAccountingJournalSql::lastDate(QStringLiteral("FROM J")),
              QStringLiteral("COALESCE((SELECT MAX([JOURNAL].[PaymentDate]) FROM J), null)"));
    // DISTINCT counts a journal entry once even if the query joins it to several rows.
    EXPECT_EQ(QuarvoComptaAccountingJournalSql::count(QStringLiteral("FROM J")),
              QStringLiteral("COALESCE((SELECT COUNT(DISTINCT [JOURNAL].[Id]) FROM J), 0)"));
    // With an empty query the text has no SELECT of its own: the sum is a bare aggregate over the
    // rows of whatever query contains it.
    EXPECT_EQ(QuarvoComptaAccountingJournalValuesSql::totalTTC(QString()),
              readAsNumbers(QStringLiteral(
                  "COALESCE(ABS(SUM(ROUND(CAST(CAST([JOURNALVALUES].[HTAmount] * (1 + "
                  "([JOURNALVALUES].[VatRate]/100)) * [JOURNALVALUES].[VatRound] as "
                  "integer) as float)/[JOURNALVALUES].[VatRound], 2))), 0.00)")));
    // Read as a number: a number stored as one is taken as it is, without a call.
    EXPECT_EQ(readAsNumbers(QStringLiteral("[BOOKDOCUMENTDETAIL].[Price] * 2")),
              QStringLiteral("(CASE WHEN [BOOKDOCUMENTDETAIL].[Price] >= '' THEN "
                             "qvo_number([BOOKDOCUMENTDETAIL].[Price]) ELSE "
                             "[BOOKDOCUMENTDETAIL].[Price] END) * 2"));

    // The stored columns come first through the star, followed by the computed ones, which are
    // found by their aliases.
    const QString select = LineSql::select();
    EXPECT_TRUE(
        select.startsWith(QStringLiteral("SELECT DISTINCT BOOKDOCUMENTDETAIL.*, COALESCE(")));
    for (const char *alias : {" as UnitHT", " as UnitTTC", " as UnitTVA", " as TotalHT",
                              " as TotalTTC", " as TotalTVA"})
        EXPECT_TRUE(select.contains(QString::fromLatin1(alias))) << alias;
}

} // namespace
