/*
 * Assembles the SQL text of the invoice select, either in one piece or in nested levels, and
 * offers single amounts as expressions. The formulas come from QuarvoComptaInvoiceFormulas:
 * subQueries holds them written out over the accounting tables, levelColumns the same ones over
 * the QVO_ columns of the nested queries. The dependence runs both ways, because subQueries is
 * itself built from linesQuery, the shipping, row count and payment builders here. Those builders
 * must therefore write their own text and not call subQueries, which would re-enter its
 * initialization. Everything returned is a fragment that the caller joins with blanks.
 */
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/invoice/QuarvoComptaInvoiceFormulas.h"

#include <QStringList>

using Sql = QuarvoComptaAccountingDocumentSql;

QString Sql::select()
{
    using namespace QuarvoComptaInvoiceFormulas;
    // The customer descriptions read [CUSTOMER], so the text only works followed by from or
    // documentsFrom.
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*, ") +
           (computedColumns(subQueries()) + customerDescriptions()).join(QStringLiteral(", "));
}

QString Sql::sumsSelect()
{
    using namespace QuarvoComptaInvoiceFormulas;
    // A level's own columns come before the stored ones: of two columns of one name in a
    // sub-query SQLite reads the first, so no stored column can stand in for them.
    return QStringLiteral("SELECT ") +
           (columnsOf(subQueries(), Level::sums) + customerDescriptions())
               .join(QStringLiteral(", ")) +
           QStringLiteral(", ") + t + QStringLiteral(".*");
}

QString Sql::levelsSelect(const QString &sumsQuery, const QString &conditions, bool orderBy)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // "LIMIT -1 OFFSET 0" (no limit) keeps SQLite from merging a level into the next one or
    // pushing the outer conditions down into it, which would write the values out again.
    const auto level = [](const QString &select, const QString &inner) {
        // The LIMIT is put right after `inner`, so sumsQuery must not end with a LIMIT of its own
        // or a semicolon. Each level takes the name BOOKDOCUMENT again, which lets expressions
        // such as [BOOKDOCUMENT].[DiscountPercent] work unchanged at every depth.
        return select + QStringLiteral(" FROM (") + inner +
               QStringLiteral(" LIMIT -1 OFFSET 0) AS [") + t + QStringLiteral("] ");
    };
    // Own columns first, as in sumsSelect.
    const auto ownFirst = [](const QStringList &columns) {
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(", [") + t + QStringLiteral("].*");
    };
    // Here the line and payment sums are already read by column name, while the totals are still
    // expressions over them, ready to be written by the first level.
    const Sums sums = withTotals(withCharges(readFrom(subQueries(), Level::sums)));
    // The next level reads the totals by name; passing `sums` on instead would write the total
    // expressions out again inside each balance.
    const Sums totals = readFrom(sums, Level::totals);
    QString sql = level(ownFirst(columnsOf(sums, Level::totals)), sumsQuery);
    sql = level(ownFirst(columnsOf(withBalances(withOwed(totals)), Level::balances)), sql);
    // The result names its computed columns after the stored ones: the row maps keep the later
    // value of a name given twice.
    sql = level(QStringLiteral("SELECT [") + t + QStringLiteral("].*, ") +
                    computedColumns(levelColumns()).join(QStringLiteral(", ")),
                sql);
    // Added outside the last level, where the QVO_ columns of all the levels below can be named.
    // The blank that ends each piece keeps WHERE and ORDER BY apart from what precedes them.
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions + u' ';
    if (orderBy)
        sql += orderby();
    return sql;
}

QString Sql::offeredConditions(bool levels)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // The namespace has to be spelled out: the bare name would find this class's own function,
    // which takes a bool.
    return QuarvoComptaInvoiceFormulas::offeredConditions(levels ? levelColumns() : subQueries());
}

QString Sql::from()
{
    return documentsFrom(true);
}

QString Sql::documentsFrom(bool lines)
{
    // Left joins keep a document whose user file or customer is gone; its joined columns are then
    // NULL.
    QString from =
        QStringLiteral("FROM [BOOKDOCUMENT] "
                       "LEFT JOIN [USERFILE] ON [BOOKDOCUMENT].[Id_File] = [USERFILE].[Id] "
                       "LEFT JOIN [CUSTOMER] ON [BOOKDOCUMENT].[Id_Ref] = [CUSTOMER].[Id]");
    // An invoice with three lines comes out as three rows from here on, hence the grouping by its
    // Id.
    if (lines)
        from += QStringLiteral(" LEFT JOIN [BOOKDOCUMENTDETAIL] ON [BOOKDOCUMENT].[Id] = "
                               "[BOOKDOCUMENTDETAIL].[Id_BookDocument] "
                               "LEFT JOIN [ITEM] ON [BOOKDOCUMENTDETAIL].[Id_Item] = [ITEM].[Id]");
    return from;
}

QString Sql::orderby()
{
    return QStringLiteral("ORDER BY [BOOKDOCUMENT].[DocumentDate], [BOOKDOCUMENT].[DocumentNo]");
}

QString Sql::linesQuery()
{
    // Inside the sub-query [BOOKDOCUMENTDETAIL] is this inner table, not the one joined by `from`,
    // so the sum covers all lines of the invoice whatever outer row is being read.
    return QStringLiteral("FROM [BOOKDOCUMENTDETAIL] WHERE "
                          "[BOOKDOCUMENTDETAIL].[Id_BookDocument] = [BOOKDOCUMENT].[Id]");
}

QString Sql::totalHT(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(subQueries().totalHT, alias, "TotalHT");
}

QString Sql::totalTTC(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(subQueries().totalTTC, alias, "TotalTTC");
}

QString Sql::totalTVA(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // VAT is the difference of the two totals and not a sum of its own: 120.00 with VAT and 100.00
    // without give 20.00.
    return aliased(roundedDifference(totalTTC(false), totalHT(false)), alias, "TotalTVA");
}

QString Sql::totalQuantity(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // computedColumns writes the same formula for the select; keep the two alike.
    return aliased(QStringLiteral("ROUND(COALESCE(") + subQueries().linesQuantity +
                       QStringLiteral(", 0.00), 2)"),
                   alias, "TotalQuantity");
}

QString Sql::discountTotalHT(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(discountOf(subQueries().linesHT), alias, "DiscountHT");
}

QString Sql::discountTotalTTC(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(discountOf(subQueries().linesTTC), alias, "DiscountTTC");
}

QString Sql::discountTotalTVA(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(roundedDifference(discountTotalTTC(false), discountTotalHT(false)), alias,
                   "DiscountTVA");
}

QString Sql::shippingCostTotalHT(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(QuarvoComptaAmounts::readAsNumbers(
                       QStringLiteral("COALESCE(ROUND([BOOKDOCUMENT].[ShippingCost], 2), 0.00)")),
                   alias, "ShippingCostHT");
}

QString Sql::shippingCostTotalTTC(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // The cast to integer cuts after three decimals before the rounding. A cost of 4.33 at 5.5
    // percent is 4.56815, times 1000 is 4568.15, cut to 4568, back to 4.568 and rounded to 4.57. A
    // NULL cost or rate makes the whole amount 0.00.
    return aliased(QuarvoComptaAmounts::readAsNumbers(QStringLiteral(
                       "COALESCE(ROUND(CAST(CAST([BOOKDOCUMENT].[ShippingCost] * (1 + "
                       "([BOOKDOCUMENT].[ShippingCostVatRate]/100)) * 1000 as integer) as "
                       "float)/1000, 2), 0.00)")),
                   alias, "ShippingCostTTC");
}

QString Sql::shippingCostTotalTVA(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(roundedDifference(shippingCostTotalTTC(false), shippingCostTotalHT(false)),
                   alias, "ShippingCostTVA");
}

QString Sql::balanceHT(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(subQueries().balanceHT, alias, "BalanceHT");
}

QString Sql::balanceTTC(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    return aliased(subQueries().balanceTTC, alias, "BalanceTTC");
}

QString Sql::balanceTVA(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // Limited to 0 once more, because two balances that are not positive can still differ by a
    // positive amount: -5 with VAT less -10 without gives 5, which becomes 0.00.
    return aliased(notPositive(roundedDifference(balanceTTC(false), balanceHT(false))), alias,
                   "BalanceTVA");
}

QString Sql::rowCount(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // The SUB_ name keeps these lines apart from the ones joined outside, so the count does not
    // depend on the outer row.
    return aliased(QStringLiteral("COALESCE((SELECT COUNT(DISTINCT [SUB_BOOKDOCUMENTDETAIL].[Id]) "
                                  "FROM [BOOKDOCUMENTDETAIL] as SUB_BOOKDOCUMENTDETAIL WHERE "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_BookDocument]=[BOOKDOCUMENT].[Id])"
                                  ", 0)"),
                   alias, "RowCount");
}

QString Sql::rowSAPCount(bool alias)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // A line without an item has a NULL SAP and is not counted. With three lines of which one has
    // no item this gives 2 against a rowCount of 3, and offeredConditions turns the invoice down.
    return aliased(QStringLiteral("COALESCE((SELECT COUNT(DISTINCT [SUB_BOOKDOCUMENTDETAIL].[Id]) "
                                  "FROM [BOOKDOCUMENTDETAIL] as SUB_BOOKDOCUMENTDETAIL LEFT JOIN "
                                  "[ITEM] as SUB_ITEM ON "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_Item]=[SUB_ITEM].[Id] WHERE "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_BookDocument]=[BOOKDOCUMENT].[Id] "
                                  "AND [SUB_ITEM].[SAP]=1), 0)"),
                   alias, "RowSAPCount");
}
