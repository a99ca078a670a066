#pragma once

// The expressions that make the computed columns of the invoice select, shared by the single
// query of QuarvoComptaAccountingDocumentSql::select and by its levels (levelsSelect).

#include <QString>
#include <QStringList>

namespace QuarvoComptaInvoiceFormulas {

// The per-invoice values that the computed columns are made of: the line sums, the payments,
// the line counts, then the document discount and shipping cost, the totals and the balances
// made of them. Written out in full wherever they are used, or read from the columns of inner
// queries that computed each of them once per invoice.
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
    // The first amount of the lines, and of the payments, that cannot be read
    // (QuarvoComptaAmounts::Unreadable); NULL when every one reads.
    QString linesUnreadable;
    QString paidUnreadable;
    QString discountHT;
    QString discountTTC;
    QString shippingHT;
    QString shippingTTC;
    QString totalHT;
    QString totalTTC;
    // The first unreadable amount of the invoice (its own, its lines', its payments'); NULL
    // when every one reads. Computed with the totals.
    QString unreadable;
    QString owedHT;
    QString owedTTC;
    QString balanceHT;
    QString balanceTTC;
};

// A value of Sums and the column that holds it in the inner queries of the levels.
struct SumColumn
{
    QString Sums::*member;
    const char *column;
};

// The levels that compute Sums values as columns: the line and payment sums and line counts
// (QVO_LinesHT, ...), then the discount and shipping cost (QVO_DiscountHT, ...), then the
// totals (QVO_TotalHT, QVO_TotalTTC), then the payments less the totals (QVO_OwedHT,
// QVO_OwedTTC), then the balances (QVO_BalanceHT, QVO_BalanceTTC). Only the set-based select
// computes the charges and the owed amounts in levels of their own.
enum class Level { sums, charges, totals, owed, balances };

// "<expression> as <name>" when `alias`, else the expression.
QString aliased(const QString &expression, bool alias, const char *name);
// ROUND(COALESCE(<a> - <b>, 0.00), 2)
QString roundedDifference(const QString &a, const QString &b);
// (CASE WHEN X <= 0 THEN X ELSE 0.00 END): never positive.
QString notPositive(const QString &x);
// COALESCE(ROUND(<lines> * ([BOOKDOCUMENT].[DiscountPercent]/100), 2), 0.00)
QString discountOf(const QString &lines);

// Every value written out in full, as correlated sub-queries.
const Sums &subQueries();
// `s` with its discount written out from its line sums, and the shipping cost.
Sums withCharges(Sums s);
// `s` with its totals written out from its line sums, discount and shipping cost.
Sums withTotals(Sums s);
// `s` with the payments less the totals written out (rounded; both sides absolute for a
// credit note).
Sums withOwed(Sums s);
// `s` with its balances written out from the owed amounts: never positive.
Sums withBalances(Sums s);
// `s` with the values of `level` read from the columns of the query `table` below
// (`[<table>].[QVO_<name>]`).
Sums readFrom(Sums s, Level level, const QString &table = QStringLiteral("BOOKDOCUMENT"));
// The columns of `level`, each as its expression in `s` followed by " as <column>".
QStringList columnsOf(const Sums &s, Level level);
// Every value as the outer query of the levels reads it: from the columns of the levels
// below (`[BOOKDOCUMENT].[QVO_<name>]`).
const Sums &levelColumns();
// The conditions on the computed values of an offered invoice, over `s`: at least one line,
// only home-service lines, and then either an amount that cannot be read (the invoice is
// listed to be named, never sent), or more than 0.05 still to be paid and totals and payments
// that a payment request can carry (Numeric::isUsableAmount: not infinite, NaN or beyond
// Numeric::maxAmount). Written with the values of `s`, never with the result names
// (RowCount, BalanceTTC, ...): in a WHERE clause a stored column of the same name would stand
// in for them.
QString offeredConditions(const Sums &s);
// The computed columns of the invoice select over `s`, in their order, with their aliases.
QStringList computedColumns(const Sums &s);
// The customer's descriptions over the joined [CUSTOMER] row, its name as CustomerDesc.
QStringList customerDescriptions();
// Their result names, in the same order.
const QStringList &customerDescriptionNames();

} // namespace QuarvoComptaInvoiceFormulas
