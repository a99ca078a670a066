#include "app/data/accounting/invoice/QuarvoComptaInvoiceSets.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"
#include "app/data/accounting/invoice/QuarvoComptaInvoiceFormulas.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"

#include <QStringList>

namespace QuarvoComptaInvoiceSets {

namespace {

using Sql = QuarvoComptaAccountingDocumentSql;
using LineSql = QuarvoComptaAccountingDocumentDetailSql;

// Which passes a statement needs: the list needs them all, the figures only what the
// conditions and TotalTTC are made of.
enum class Need { list, figures };

// "[<name>] AS MATERIALIZED (<body>)": computed once, before the statement's rows.
QString table(const char *name, const QString &body)
{
    return u'[' + QLatin1String(name) + QStringLiteral("] AS MATERIALIZED (") + body + u')';
}

// "[<name>] AS NOT MATERIALIZED (<body>)": read once by the statement, its rows handed on as
// they come (in the same order as when stored first) instead of being stored.
QString streamed(const char *name, const QString &body)
{
    return u'[' + QLatin1String(name) + QStringLiteral("] AS NOT MATERIALIZED (") + body + u')';
}

// "<expression> IN (SELECT [<column>] FROM [QVO_DOCUMENTS])"
QString inDocuments(const QString &expression, const char *column)
{
    return expression + QStringLiteral(" IN (SELECT [") + QLatin1String(column) +
           QStringLiteral("] FROM [QVO_DOCUMENTS])");
}

// "<document> BETWEEN <first> AND <last> AND " for a query over a range of documents: a
// cheap test before the look-up in the candidates.
QString inRange(const Query &query, const char *document)
{
    if (!query.idRange)
        return {};
    return QLatin1String(document) + QStringLiteral(" BETWEEN ") +
           QString::number(query.idRange->first) + QStringLiteral(" AND ") +
           QString::number(query.idRange->second) + QStringLiteral(" AND ");
}

// A sub-query in FROM kept as it is ("LIMIT -1 OFFSET 0": neither merged into the query
// around it nor given its conditions), under the name `alias`.
QString kept(const QString &select, const char *alias)
{
    return QStringLiteral("(") + select + QStringLiteral(" LIMIT -1 OFFSET 0) AS [") +
           QLatin1String(alias) + u']';
}

// The journal entries that are payments.
QString payments()
{
    return Sql::paymentCondition();
}

// Lines of the documents, grouped by document in the order of their Id.
QString linesPass(const Query &query, Need need)
{
    QStringList columns{
        QStringLiteral("[BOOKDOCUMENTDETAIL].[Id_BookDocument] AS [QVO_Id]"),
        LineSql::totalHTSum(QString()) + QStringLiteral(" AS [QVO_HT]"),
        LineSql::totalTTCSum(QString()) + QStringLiteral(" AS [QVO_TTC]"),
        QStringLiteral("COUNT(*) AS [QVO_Rows]"),
        // At most one item per line (ITEM.Id is its key): a line counts when its item is a
        // home service, as with the single query's LEFT JOIN on ITEM.
        QStringLiteral("COUNT(CASE WHEN [BOOKDOCUMENTDETAIL].[Id_Item] IN (SELECT [ITEM].[Id] "
                       "FROM [ITEM] WHERE [ITEM].[SAP]=1) THEN 1 END) AS [QVO_SAPRows]"),
        QStringLiteral("MIN(") + QuarvoComptaAmounts::lineUnreadable() +
            QStringLiteral(") AS [QVO_Unreadable]"),
    };
    if (need == Need::list)
        columns.append(LineSql::totalQuantity(QString()) + QStringLiteral(" AS [QVO_Quantity]"));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM [BOOKDOCUMENTDETAIL] WHERE ") +
           inRange(query, "[BOOKDOCUMENTDETAIL].[Id_BookDocument]") +
           inDocuments(QStringLiteral("[BOOKDOCUMENTDETAIL].[Id_BookDocument]"), "QVO_Id") +
           QStringLiteral(" GROUP BY [BOOKDOCUMENTDETAIL].[Id_BookDocument]");
}

// Payments recorded on the documents themselves, by document, in the order of the entries.
QString selfPaidPass(const Query &query)
{
    return QuarvoComptaAmounts::readAsNumbers(QStringLiteral(
               "SELECT [JOURNAL].[Id_Document] AS [QVO_Id], SUM([JOURNAL].[PaymentAmount]) "
               "AS [QVO_Paid], COUNT(*) AS [QVO_Count] FROM [JOURNAL] WHERE ")) +
           payments() + QStringLiteral(" AND ") + inRange(query, "[JOURNAL].[Id_Document]") +
           inDocuments(QStringLiteral("[JOURNAL].[Id_Document]"), "QVO_Id") +
           QStringLiteral(" GROUP BY [JOURNAL].[Id_Document]");
}

// Their value rows, by document, in the order of the entries, then of the value rows.
QString selfPaidHTPass(const Query &query)
{
    const QString rows =
        QStringLiteral("SELECT [JOURNAL].[Id_Document] AS [QVO_Id], [JOURNALVALUES].[HTAmount] AS "
                       "[HTAmount] FROM [JOURNALVALUES] CROSS JOIN [JOURNAL] ON [JOURNAL].[Id] = "
                       "[JOURNALVALUES].[Id_Journal] WHERE ") +
        payments() + QStringLiteral(" AND ") + inRange(query, "[JOURNAL].[Id_Document]") +
        inDocuments(QStringLiteral("[JOURNAL].[Id_Document]"), "QVO_Id") +
        QStringLiteral(" ORDER BY [JOURNAL].[Id_Document], [JOURNAL].[Id], [JOURNALVALUES].[Id]");
    return QuarvoComptaAmounts::readAsNumbers(
               QStringLiteral("SELECT [JOURNALVALUES].[QVO_Id] AS [QVO_Id], "
                              "ABS(SUM([JOURNALVALUES].[HTAmount])) AS [QVO_Paid] FROM ")) +
           kept(rows, "JOURNALVALUES") + QStringLiteral(" GROUP BY [JOURNALVALUES].[QVO_Id]");
}

// Payments recorded on any document of the documents' life cycles, by life cycle, in the
// order of the documents, then of the entries.
QString cyclePaidPass(Need need)
{
    const QString rows =
        QStringLiteral("SELECT [SUB_BOOKDOCUMENT].[Id_LifeCycle] AS [QVO_LifeCycle], "
                       "[JOURNAL].[PaymentAmount] AS [PaymentAmount], [JOURNAL].[PaymentDate] AS "
                       "[PaymentDate] FROM [JOURNAL] CROSS JOIN [BOOKDOCUMENT] AS "
                       "[SUB_BOOKDOCUMENT] ON [SUB_BOOKDOCUMENT].[Id] = [JOURNAL].[Id_Document] "
                       "WHERE ") +
        payments() + QStringLiteral(" AND ") +
        inDocuments(QStringLiteral("[SUB_BOOKDOCUMENT].[Id_LifeCycle]"), "QVO_LifeCycle") +
        QStringLiteral(" ORDER BY [SUB_BOOKDOCUMENT].[Id_LifeCycle], [SUB_BOOKDOCUMENT].[Id], "
                       "[JOURNAL].[Id]");
    QString columns = QuarvoComptaAmounts::readAsNumbers(
                          QStringLiteral("[JOURNAL].[QVO_LifeCycle] AS [QVO_LifeCycle], "
                                         "SUM([JOURNAL].[PaymentAmount]) AS [QVO_Paid], MIN(")) +
                      QuarvoComptaAmounts::paymentUnreadable() +
                      QStringLiteral(") AS [QVO_Unreadable]");
    if (need == Need::list)
        columns += QStringLiteral(", COUNT(*) AS [QVO_Count], MAX([JOURNAL].[PaymentDate]) AS "
                                  "[QVO_LastDate]");
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + kept(rows, "JOURNAL") +
           QStringLiteral(" GROUP BY [JOURNAL].[QVO_LifeCycle]");
}

// Their value rows, by life cycle, in the order of the documents, the entries, the value rows.
QString cyclePaidHTPass()
{
    const QString rows =
        QStringLiteral("SELECT [SUB_BOOKDOCUMENT].[Id_LifeCycle] AS [QVO_LifeCycle], "
                       "[JOURNALVALUES].[HTAmount] AS [HTAmount] FROM [JOURNALVALUES] CROSS JOIN "
                       "[JOURNAL] ON [JOURNAL].[Id] = [JOURNALVALUES].[Id_Journal] CROSS JOIN "
                       "[BOOKDOCUMENT] AS [SUB_BOOKDOCUMENT] ON [SUB_BOOKDOCUMENT].[Id] = "
                       "[JOURNAL].[Id_Document] WHERE ") +
        payments() + QStringLiteral(" AND ") +
        inDocuments(QStringLiteral("[SUB_BOOKDOCUMENT].[Id_LifeCycle]"), "QVO_LifeCycle") +
        QStringLiteral(" ORDER BY [SUB_BOOKDOCUMENT].[Id_LifeCycle], [SUB_BOOKDOCUMENT].[Id], "
                       "[JOURNAL].[Id], [JOURNALVALUES].[Id]");
    return QuarvoComptaAmounts::readAsNumbers(
               QStringLiteral("SELECT [JOURNALVALUES].[QVO_LifeCycle] AS [QVO_LifeCycle], "
                              "ABS(SUM([JOURNALVALUES].[HTAmount])) AS [QVO_Paid], MIN(")) +
           QuarvoComptaAmounts::paymentValuesUnreadable() +
           QStringLiteral(") AS [QVO_Unreadable] FROM ") + kept(rows, "JOURNALVALUES") +
           QStringLiteral(" GROUP BY [JOURNALVALUES].[QVO_LifeCycle]");
}

// The per-invoice sums of the single query, from the passes: what a correlated sub-query
// gives for a document without rows (its COALESCE default) when the pass has none.
QuarvoComptaInvoiceFormulas::Sums passSums(Need need)
{
    using namespace QuarvoComptaInvoiceFormulas;
    const auto orDefault = [](const char *column, const char *fallback) {
        return QStringLiteral("COALESCE(") + QLatin1String(column) + QStringLiteral(", ") +
               QLatin1String(fallback) + u')';
    };
    const auto paid = [&](const char *column) {
        return QStringLiteral("ABS(") + orDefault(column, "0.00") + u')';
    };
    const bool list = need == Need::list;
    Sums s;
    s.linesHT = orDefault("[QVO_LINES].[QVO_HT]", "0.00");
    s.linesTTC = orDefault("[QVO_LINES].[QVO_TTC]", "0.00");
    s.linesQuantity =
        list ? orDefault("[QVO_LINES].[QVO_Quantity]", "0.000") : QStringLiteral("0.000");
    s.rowCount = orDefault("[QVO_LINES].[QVO_Rows]", "0");
    s.rowSAPCount = orDefault("[QVO_LINES].[QVO_SAPRows]", "0");
    s.paidTTC = paid("[QVO_CYCLE_PAID].[QVO_Paid]");
    s.paidHT = list ? paid("[QVO_CYCLE_PAID_HT].[QVO_Paid]") : QStringLiteral("0.00");
    s.paymentCount = list ? orDefault("[QVO_CYCLE_PAID].[QVO_Count]", "0") : QStringLiteral("0");
    s.paymentLastDate =
        list ? orDefault("[QVO_CYCLE_PAID].[QVO_LastDate]", "null") : QStringLiteral("null");
    s.selfPaidTTC = list ? paid("[QVO_SELF_PAID].[QVO_Paid]") : QStringLiteral("0.00");
    s.selfPaidHT = list ? paid("[QVO_SELF_PAID_HT].[QVO_Paid]") : QStringLiteral("0.00");
    s.selfPaymentCount = list ? orDefault("[QVO_SELF_PAID].[QVO_Count]", "0") : QStringLiteral("0");
    s.linesUnreadable = QStringLiteral("[QVO_LINES].[QVO_Unreadable]");
    s.paidUnreadable = QStringLiteral("COALESCE([QVO_CYCLE_PAID].[QVO_Unreadable], "
                                      "[QVO_CYCLE_PAID_HT].[QVO_Unreadable])");
    return s;
}

// The documents with their sums: the innermost level, joined from the passes.
QString sumsLevel(Need need)
{
    using namespace QuarvoComptaInvoiceFormulas;
    // The amounts without VAT of the payments are read by the figures too: one that cannot
    // be read leaves the invoice's total unknown.
    QString from = QStringLiteral(" FROM [QVO_DOCUMENTS] LEFT JOIN [QVO_LINES] ON "
                                  "[QVO_LINES].[QVO_Id] = [QVO_DOCUMENTS].[QVO_Id] LEFT JOIN "
                                  "[QVO_CYCLE_PAID] ON [QVO_CYCLE_PAID].[QVO_LifeCycle] = "
                                  "[QVO_DOCUMENTS].[QVO_LifeCycle] LEFT JOIN [QVO_CYCLE_PAID_HT] "
                                  "ON [QVO_CYCLE_PAID_HT].[QVO_LifeCycle] = "
                                  "[QVO_DOCUMENTS].[QVO_LifeCycle]");
    if (need == Need::list)
        from += QStringLiteral(
            " LEFT JOIN [QVO_SELF_PAID] ON "
            "[QVO_SELF_PAID].[QVO_Id] = [QVO_DOCUMENTS].[QVO_Id] LEFT JOIN [QVO_SELF_PAID_HT] ON "
            "[QVO_SELF_PAID_HT].[QVO_Id] = [QVO_DOCUMENTS].[QVO_Id]");
    return QStringLiteral("SELECT ") +
           columnsOf(passSums(need), Level::sums).join(QStringLiteral(", ")) +
           QStringLiteral(", [QVO_DOCUMENTS].*") + from;
}

// The levels over the sums, each computing its values once from the columns of the level
// below (named [BOOKDOCUMENT] for the formulas, which read [BOOKDOCUMENT].[<column>]): the
// discount and shipping cost, the totals, the payments less the totals, the balances; then
// the conditions.
QString valuesLevels(Need need, bool offered)
{
    using namespace QuarvoComptaInvoiceFormulas;
    const auto level = [](const QStringList &columns, const QString &inner) {
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(", [BOOKDOCUMENT].* FROM ") + kept(inner, "BOOKDOCUMENT");
    };
    const Sums sums = readFrom(subQueries(), Level::sums);
    const Sums charges = readFrom(withCharges(sums), Level::charges);
    const Sums totals = readFrom(withTotals(charges), Level::totals);
    const Sums owed = readFrom(withOwed(totals), Level::owed);
    QString sql = level(columnsOf(withCharges(sums), Level::charges), sumsLevel(need));
    sql = level(columnsOf(withTotals(charges), Level::totals), sql);
    sql = level(columnsOf(withOwed(totals), Level::owed), sql);
    sql = level(columnsOf(withBalances(owed), Level::balances), sql);
    QString values = QStringLiteral("SELECT [BOOKDOCUMENT].* FROM ") + kept(sql, "BOOKDOCUMENT");
    if (offered)
        values += QStringLiteral(" WHERE ") + offeredConditions(levelColumns());
    return values;
}

// The common table expressions of the statement, up to QVO_VALUES.
QStringList tablesOf(const Query &query, Need need)
{
    QStringList tables{
        table("QVO_DOCUMENTS", query.candidates),
        table("QVO_LINES", linesPass(query, need)),
        table("QVO_CYCLE_PAID", cyclePaidPass(need)),
        table("QVO_CYCLE_PAID_HT", cyclePaidHTPass()),
    };
    if (need == Need::list) {
        tables.append(table("QVO_SELF_PAID", selfPaidPass(query)));
        tables.append(table("QVO_SELF_PAID_HT", selfPaidHTPass(query)));
    }
    // The list reads the values twice (its rows, its customers); the figures add them up once.
    const QString values = valuesLevels(need, query.offered);
    tables.append(need == Need::list ? table("QVO_VALUES", values)
                                     : streamed("QVO_VALUES", values));
    return tables;
}

QString with(const QStringList &tables)
{
    return QStringLiteral("WITH ") + tables.join(QStringLiteral(", ")) + u' ';
}

// Every value of the listed rows, read from the levels' columns.
QuarvoComptaInvoiceFormulas::Sums rowValues()
{
    using namespace QuarvoComptaInvoiceFormulas;
    const QString rows = QStringLiteral("QVO_ROWS");
    Sums s = subQueries();
    for (const Level level :
         {Level::sums, Level::charges, Level::totals, Level::owed, Level::balances})
        s = readFrom(s, level, rows);
    return s;
}

} // namespace

QString documentColumns()
{
    return QStringLiteral(
        "SELECT [BOOKDOCUMENT].[Id] AS [QVO_Id], [BOOKDOCUMENT].[Id_LifeCycle] AS "
        "[QVO_LifeCycle], [BOOKDOCUMENT].[Id_Ref] AS [QVO_Ref], [BOOKDOCUMENT].[DocumentDate] AS "
        "[QVO_DocumentDate], [BOOKDOCUMENT].[DocumentNo] AS [QVO_DocumentNo], "
        "[BOOKDOCUMENT].[DocumentType] AS [DocumentType], [BOOKDOCUMENT].[DiscountPercent] AS "
        "[DiscountPercent], [BOOKDOCUMENT].[ShippingCost] AS [ShippingCost], "
        "[BOOKDOCUMENT].[ShippingCostVatRate] AS [ShippingCostVatRate]");
}

QString select(const Query &query)
{
    using namespace QuarvoComptaInvoiceFormulas;
    QStringList descriptions;
    for (const QString &name : customerDescriptionNames())
        descriptions.append(QStringLiteral("[QVO_CUSTOMERS].[") + name + QStringLiteral("] AS [") +
                            name + u']');
    // The customers of the listed invoices, each once; a document without its customer row
    // gets the descriptions of a NULL row, as with the single query's LEFT JOIN.
    const QString customers =
        QStringLiteral("SELECT [QVO_REFS].[QVO_Ref] AS [QVO_Ref], ") +
        customerDescriptions().join(QStringLiteral(", ")) +
        QStringLiteral(" FROM (SELECT DISTINCT [QVO_VALUES].[QVO_Ref] AS [QVO_Ref] FROM "
                       "[QVO_VALUES]) AS [QVO_REFS] LEFT JOIN [CUSTOMER] ON [CUSTOMER].[Id] = "
                       "[QVO_REFS].[QVO_Ref] GROUP BY [QVO_REFS].[QVO_Ref]");
    // Ordered while narrow; the wide rows then come in this order (the outer loop).
    const QString order =
        query.orderBy ? QStringLiteral(" ORDER BY [QVO_VALUES].[QVO_DocumentDate], "
                                       "[QVO_VALUES].[QVO_DocumentNo], [QVO_VALUES].[QVO_Id]")
                      : QStringLiteral(" ORDER BY [QVO_VALUES].[QVO_Id]");
    const QStringList tables =
        tablesOf(query, Need::list) + QStringList{table("QVO_CUSTOMERS", customers)};
    return with(tables) + QStringLiteral("SELECT [BOOKDOCUMENT].*, ") +
           computedColumns(rowValues()).join(QStringLiteral(", ")) + QStringLiteral(", ") +
           descriptions.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           kept(QStringLiteral("SELECT * FROM [QVO_VALUES]") + order, "QVO_ROWS") +
           QStringLiteral(" CROSS JOIN [BOOKDOCUMENT] ON [BOOKDOCUMENT].[Id] = [QVO_ROWS].[QVO_Id] "
                          "LEFT JOIN [QVO_CUSTOMERS] ON [QVO_CUSTOMERS].[QVO_Ref] IS "
                          "[QVO_ROWS].[QVO_Ref]");
}

QString figures(const Query &query)
{
    return with(tablesOf(query, Need::figures)) +
           // An invoice whose amounts cannot be read is counted, its total is not known.
           QStringLiteral("SELECT COUNT(*) AS [Count], SUM(CASE WHEN [QVO_VALUES].[QVO_Unreadable] "
                          "IS NULL THEN [QVO_VALUES].[QVO_TotalTTC] END) AS [TotalTTC] FROM "
                          "[QVO_VALUES]");
}

QString figureRows(const Query &query)
{
    return with(tablesOf(query, Need::figures)) +
           QStringLiteral("SELECT [QVO_VALUES].[QVO_Id], CASE WHEN [QVO_VALUES].[QVO_Unreadable] "
                          "IS NULL THEN [QVO_VALUES].[QVO_TotalTTC] END FROM [QVO_VALUES]");
}

} // namespace QuarvoComptaInvoiceSets
