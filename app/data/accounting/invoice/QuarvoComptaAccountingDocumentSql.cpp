#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"
#include "app/data/accounting/journal/QuarvoComptaAccountingJournalSql.h"
#include "common/core/records/dbSql.h"

#include <QStringList>

using Sql = QuarvoComptaAccountingDocumentSql;
using LineSql = QuarvoComptaAccountingDocumentDetailSql;
using CustomerSql = QuarvoComptaCustomerSql;
using JournalSql = QuarvoComptaAccountingJournalSql;

namespace {

QString aliased(const QString &expression, bool alias, const char *name)
{
    return expression + dbSql::alias(alias, QString::fromLatin1(name));
}

// ROUND(COALESCE(<a> - <b>, 0.00), 2)
QString roundedDifference(const QString &a, const QString &b)
{
    return QStringLiteral("ROUND(COALESCE(") + a + QStringLiteral(" - ") + b +
           QStringLiteral(", 0.00), 2)");
}

// (CASE WHEN X <= 0 THEN X ELSE 0.00 END): never positive.
QString notPositive(const QString &x)
{
    return QStringLiteral("(CASE WHEN ") + x + QStringLiteral(" <= 0 THEN ") + x +
           QStringLiteral(" ELSE 0.00 END)");
}

// Both sides of a credit note's balance are taken as absolute values.
QString creditNoteAbs(const QString &amount)
{
    return QStringLiteral("(CASE WHEN [BOOKDOCUMENT].[DocumentType]=5 THEN ABS(") + amount +
           QStringLiteral(") ELSE ") + amount + QStringLiteral(" END)");
}

QString balance(const QString &total, const QString &payment)
{
    return notPositive(roundedDifference(creditNoteAbs(payment), creditNoteAbs(total)));
}

// COALESCE(ROUND(<lines> * ([BOOKDOCUMENT].[DiscountPercent]/100), 2), 0.00)
QString discountOf(const QString &lines)
{
    return QStringLiteral("COALESCE(ROUND(") + lines +
           QStringLiteral(" * ([BOOKDOCUMENT].[DiscountPercent]/100), 2), 0.00)");
}

// (<lines> - <discount> + <shipping>), kept in parentheses wherever it is embedded.
QString totalOf(const QString &lines, const QString &discount, const QString &shipping)
{
    return u'(' + lines + QStringLiteral(" - ") + discount + QStringLiteral(" + ") + shipping +
           u')';
}

// The per-invoice values that the computed columns are made of: the line sums, the payments,
// the line counts, then the totals and the balances made of them. Written out in full
// wherever they are used, or read from the columns of inner queries that computed each of
// them once per invoice.
struct Sums
{
    QString linesHT;
    QString linesTTC;
    QString linesQuantity;
    QString paidHT;
    QString paidTTC;
    QString paymentCount;
    QString paymentLastDate;
    QString selfPaidHT;
    QString selfPaidTTC;
    QString selfPaymentCount;
    QString rowSAPCount;
    QString rowCount;
    QString totalHT;
    QString totalTTC;
    QString balanceHT;
    QString balanceTTC;
};

// A value of Sums and the column that holds it in the inner queries.
struct SumColumn
{
    QString Sums::*member;
    const char *column;
};

// Computed by the grouped inner query, from the accounting tables.
const SumColumn sumColumns[] = {
    {&Sums::linesHT, "QVO_LinesHT"},
    {&Sums::linesTTC, "QVO_LinesTTC"},
    {&Sums::linesQuantity, "QVO_LinesQuantity"},
    {&Sums::paidHT, "QVO_PaymentTotalHT"},
    {&Sums::paidTTC, "QVO_PaymentTotalTTC"},
    {&Sums::paymentCount, "QVO_PaymentCount"},
    {&Sums::paymentLastDate, "QVO_PaymentLastDate"},
    {&Sums::selfPaidHT, "QVO_SelfPaymentTotalHT"},
    {&Sums::selfPaidTTC, "QVO_SelfPaymentTotalTTC"},
    {&Sums::selfPaymentCount, "QVO_SelfPaymentCount"},
    {&Sums::rowSAPCount, "QVO_RowSAPCount"},
    {&Sums::rowCount, "QVO_RowCount"},
};
// Computed by the next level from the sums.
const SumColumn totalColumns[] = {
    {&Sums::totalHT, "QVO_TotalHT"},
    {&Sums::totalTTC, "QVO_TotalTTC"},
};
// Computed by the level after from the totals and payments.
const SumColumn balanceColumns[] = {
    {&Sums::balanceHT, "QVO_BalanceHT"},
    {&Sums::balanceTTC, "QVO_BalanceTTC"},
};

QString paymentQuery(bool self)
{
    return Sql::paymentSqlFROM(true) + u' ' + Sql::paymentSqlWHERE(self);
}

// The totals written out from the sums of `s`.
Sums withTotals(Sums s)
{
    s.totalHT = totalOf(s.linesHT, discountOf(s.linesHT), Sql::shippingCostTotalHT(false));
    s.totalTTC = totalOf(s.linesTTC, discountOf(s.linesTTC), Sql::shippingCostTotalTTC(false));
    return s;
}

// The balances written out from the totals and payments of `s`.
Sums withBalances(Sums s)
{
    s.balanceHT = balance(s.totalHT, s.paidHT);
    s.balanceTTC = balance(s.totalTTC, s.paidTTC);
    return s;
}

// `s` with the values of `columns` read from the inner query's columns.
template <std::size_t N> Sums readFrom(Sums s, const SumColumn (&columns)[N])
{
    for (const SumColumn &column : columns)
        s.*column.member = QStringLiteral("[BOOKDOCUMENT].[") + QLatin1String(column.column) + u']';
    return s;
}

// `columns`, each with its expression in `s`, as "<expression> as <column>".
template <std::size_t N> QStringList columnsOf(const Sums &s, const SumColumn (&columns)[N])
{
    QStringList list;
    for (const SumColumn &column : columns)
        list.append(aliased(s.*column.member, true, column.column));
    return list;
}

// Every value written out in full, as correlated sub-queries.
const Sums &subQueries()
{
    static const Sums sums = withBalances(withTotals(Sums{
        .linesHT = LineSql::totalHTSum(Sql::linesQuery()),
        .linesTTC = LineSql::totalTTCSum(Sql::linesQuery()),
        .linesQuantity = LineSql::totalQuantity(Sql::linesQuery()),
        .paidHT = Sql::paymentTotalHT({.alias = false}),
        .paidTTC = Sql::paymentTotalTTC({.alias = false}),
        .paymentCount = JournalSql::count(paymentQuery(false)),
        .paymentLastDate = JournalSql::lastDate(paymentQuery(false)),
        .selfPaidHT = Sql::paymentTotalHT({.alias = false, .self = true}),
        .selfPaidTTC = Sql::paymentTotalTTC({.alias = false, .self = true}),
        .selfPaymentCount = JournalSql::count(paymentQuery(true)),
        .rowSAPCount = Sql::rowSAPCount(false),
        .rowCount = Sql::rowCount(false),
    }));
    return sums;
}

// The computed columns of the invoice select, in their order, with their aliases.
QStringList computedColumns(const Sums &s)
{
    const auto as = [](const QString &expression, const char *alias) {
        return aliased(expression, true, alias);
    };
    return {
        as(s.totalHT, "TotalHT"),
        as(s.totalTTC, "TotalTTC"),
        as(roundedDifference(s.totalTTC, s.totalHT), "TotalTVA"),
        as(QStringLiteral("ROUND(COALESCE(") + s.linesQuantity + QStringLiteral(", 0.00), 2)"),
           "TotalQuantity"),
        as(discountOf(s.linesHT), "DiscountHT"),
        as(discountOf(s.linesTTC), "DiscountTTC"),
        as(roundedDifference(discountOf(s.linesTTC), discountOf(s.linesHT)), "DiscountTVA"),
        Sql::shippingCostTotalHT(),
        Sql::shippingCostTotalTTC(),
        Sql::shippingCostTotalTVA(),
        as(s.paidHT, "PaymentTotalHT"),
        as(s.paidTTC, "PaymentTotalTTC"),
        as(roundedDifference(s.paidTTC, s.paidHT), "PaymentTotalTVA"),
        as(s.paymentCount, "PaymentCount"),
        as(s.paymentLastDate, "PaymentLastDate"),
        as(s.selfPaidHT, "SelfPaymentTotalHT"),
        as(s.selfPaidTTC, "SelfPaymentTotalTTC"),
        as(roundedDifference(s.selfPaidTTC, s.selfPaidHT), "SelfPaymentTotalTVA"),
        as(s.selfPaymentCount, "SelfPaymentCount"),
        as(s.balanceHT, "BalanceHT"),
        as(s.balanceTTC, "BalanceTTC"),
        as(notPositive(roundedDifference(s.balanceTTC, s.balanceHT)), "BalanceTVA"),
        as(s.rowSAPCount, "RowSAPCount"),
        as(s.rowCount, "RowCount"),
    };
}

QStringList customerDescriptions()
{
    return {
        CustomerSql::personNameDesc(true, QStringLiteral("CustomerDesc")),
        CustomerSql::personCityDesc(),
        CustomerSql::personAddressDesc(),
        CustomerSql::personAddressMultiLinesDesc(),
        CustomerSql::personAddressFullDesc(),
        CustomerSql::personAddressFullMultiLinesDesc(),
        CustomerSql::personFullDesc(),
        CustomerSql::personFullMultiLinesDesc(),
    };
}

} // namespace

QString Sql::select()
{
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*, ") +
           (computedColumns(subQueries()) + customerDescriptions()).join(QStringLiteral(", "));
}

QString Sql::sumsSelect()
{
    return QStringLiteral("SELECT ") + t + QStringLiteral(".*, ") +
           (columnsOf(subQueries(), sumColumns) + customerDescriptions())
               .join(QStringLiteral(", "));
}

QString Sql::levelsSelect(const QString &sumsQuery, const QString &conditions, bool orderBy)
{
    // "LIMIT -1 OFFSET 0" (no limit) keeps SQLite from merging a level into the next one or
    // pushing the outer conditions down into it, which would write the values out again.
    const auto level = [](const QString &select, const QString &inner) {
        return select + QStringLiteral(" FROM (") + inner +
               QStringLiteral(" LIMIT -1 OFFSET 0) AS [") + t + QStringLiteral("] ");
    };
    const QString all = QStringLiteral("SELECT [") + t + QStringLiteral("].*, ");
    const Sums sums = readFrom(subQueries(), sumColumns);
    const Sums totals = readFrom(withTotals(sums), totalColumns);
    const Sums balances = readFrom(withBalances(totals), balanceColumns);
    QString sql = level(all + columnsOf(withTotals(sums), totalColumns).join(QStringLiteral(", ")),
                        sumsQuery);
    sql = level(all + columnsOf(withBalances(totals), balanceColumns).join(QStringLiteral(", ")),
                sql);
    sql = level(all + computedColumns(balances).join(QStringLiteral(", ")), sql);
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions + u' ';
    if (orderBy)
        sql += orderby();
    return sql;
}

QString Sql::from()
{
    return QStringLiteral("FROM [BOOKDOCUMENT] "
                          "LEFT JOIN [USERFILE] ON [BOOKDOCUMENT].[Id_File] = [USERFILE].[Id] "
                          "LEFT JOIN [CUSTOMER] ON [BOOKDOCUMENT].[Id_Ref] = [CUSTOMER].[Id] "
                          "LEFT JOIN [BOOKDOCUMENTDETAIL] ON [BOOKDOCUMENT].[Id] = "
                          "[BOOKDOCUMENTDETAIL].[Id_BookDocument] "
                          "LEFT JOIN [ITEM] ON [BOOKDOCUMENTDETAIL].[Id_Item] = [ITEM].[Id]");
}

QString Sql::orderby()
{
    return QStringLiteral("ORDER BY [BOOKDOCUMENT].[DocumentDate], [BOOKDOCUMENT].[DocumentNo]");
}

QString Sql::linesQuery()
{
    return QStringLiteral("FROM [BOOKDOCUMENTDETAIL] WHERE "
                          "[BOOKDOCUMENTDETAIL].[Id_BookDocument] = [BOOKDOCUMENT].[Id]");
}

QString Sql::totalHT(bool alias)
{
    return aliased(subQueries().totalHT, alias, "TotalHT");
}

QString Sql::totalTTC(bool alias)
{
    return aliased(subQueries().totalTTC, alias, "TotalTTC");
}

QString Sql::totalTVA(bool alias)
{
    return aliased(roundedDifference(totalTTC(false), totalHT(false)), alias, "TotalTVA");
}

QString Sql::totalQuantity(bool alias)
{
    return aliased(QStringLiteral("ROUND(COALESCE(") + subQueries().linesQuantity +
                       QStringLiteral(", 0.00), 2)"),
                   alias, "TotalQuantity");
}

QString Sql::discountTotalHT(bool alias)
{
    return aliased(discountOf(subQueries().linesHT), alias, "DiscountHT");
}

QString Sql::discountTotalTTC(bool alias)
{
    return aliased(discountOf(subQueries().linesTTC), alias, "DiscountTTC");
}

QString Sql::discountTotalTVA(bool alias)
{
    return aliased(roundedDifference(discountTotalTTC(false), discountTotalHT(false)), alias,
                   "DiscountTVA");
}

QString Sql::shippingCostTotalHT(bool alias)
{
    return aliased(QStringLiteral("COALESCE(ROUND([BOOKDOCUMENT].[ShippingCost], 2), 0.00)"), alias,
                   "ShippingCostHT");
}

QString Sql::shippingCostTotalTTC(bool alias)
{
    return aliased(QStringLiteral("COALESCE(ROUND(CAST(CAST([BOOKDOCUMENT].[ShippingCost] * (1 + "
                                  "([BOOKDOCUMENT].[ShippingCostVatRate]/100)) * 1000 as integer) "
                                  "as float)/1000, 2), 0.00)"),
                   alias, "ShippingCostTTC");
}

QString Sql::shippingCostTotalTVA(bool alias)
{
    return aliased(roundedDifference(shippingCostTotalTTC(false), shippingCostTotalHT(false)),
                   alias, "ShippingCostTVA");
}

QString Sql::balanceHT(bool alias)
{
    return aliased(subQueries().balanceHT, alias, "BalanceHT");
}

QString Sql::balanceTTC(bool alias)
{
    return aliased(subQueries().balanceTTC, alias, "BalanceTTC");
}

QString Sql::balanceTVA(bool alias)
{
    return aliased(notPositive(roundedDifference(balanceTTC(false), balanceHT(false))), alias,
                   "BalanceTVA");
}

QString Sql::rowCount(bool alias)
{
    return aliased(QStringLiteral("COALESCE((SELECT COUNT(DISTINCT [SUB_BOOKDOCUMENTDETAIL].[Id]) "
                                  "FROM [BOOKDOCUMENTDETAIL] as SUB_BOOKDOCUMENTDETAIL WHERE "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_BookDocument]=[BOOKDOCUMENT].[Id])"
                                  ", 0)"),
                   alias, "RowCount");
}

QString Sql::rowSAPCount(bool alias)
{
    return aliased(QStringLiteral("COALESCE((SELECT COUNT(DISTINCT [SUB_BOOKDOCUMENTDETAIL].[Id]) "
                                  "FROM [BOOKDOCUMENTDETAIL] as SUB_BOOKDOCUMENTDETAIL LEFT JOIN "
                                  "[ITEM] as SUB_ITEM ON "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_Item]=[SUB_ITEM].[Id] WHERE "
                                  "[SUB_BOOKDOCUMENTDETAIL].[Id_BookDocument]=[BOOKDOCUMENT].[Id] "
                                  "AND [SUB_ITEM].[SAP]=1), 0)"),
                   alias, "RowSAPCount");
}
