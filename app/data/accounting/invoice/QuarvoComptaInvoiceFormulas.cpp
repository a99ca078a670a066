/*
 * Holds the amounts of an invoice as SQL expressions in a Sums value and derives one from another
 * by putting texts together; nothing is calculated here. The steps build on each other and must
 * run in the order withCharges, withTotals, withOwed, withBalances, as each embeds texts that the
 * one before has filled in. readFrom can replace the expressions of a level by column names in
 * between, which is how the same formulas serve both the single select and the nested one.
 * subQueries and levelColumns keep the two finished sets, and computedColumns and
 * offeredConditions accept either.
 */
#include "app/data/accounting/invoice/QuarvoComptaInvoiceFormulas.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"
#include "app/data/accounting/journal/QuarvoComptaAccountingJournalSql.h"
#include "common/core/records/dbSql.h"
#include "common/core/values/Numeric.h"

#include <span>

using Sql = QuarvoComptaAccountingDocumentSql;
using LineSql = QuarvoComptaAccountingDocumentDetailSql;
using ComptaCustomerSql = QuarvoComptaCustomerSql;
using JournalSql = QuarvoComptaAccountingJournalSql;

namespace QuarvoComptaInvoiceFormulas {

namespace {

// Both sides of a credit note's balance are taken as absolute values.
QString creditNoteAbs(const QString &amount)
{
    // The amount is written twice here, and notPositive doubles the text again. Written out in
    // full, the sum of the lines stands eight times in one balance, which is what the nested
    // levels avoid.
    return QStringLiteral("(CASE WHEN [BOOKDOCUMENT].[DocumentType]=5 THEN ABS(") + amount +
           QStringLiteral(") ELSE ") + amount + QStringLiteral(" END)");
}

QString owed(const QString &total, const QString &payment)
{
    // Payment less total, so a debt is negative: 50 paid on 120 gives -70. A credit note of -120
    // with 50 paid gives -70 as well, since both sides lose their sign first.
    return roundedDifference(creditNoteAbs(payment), creditNoteAbs(total));
}

// (<lines> - <discount> + <shipping>), kept in parentheses wherever it is embedded.
QString totalOf(const QString &lines, const QString &discount, const QString &shipping)
{
    // Subtracted without its parentheses, a total of 200 - 20 + 10 would read as "x - 200 - 20 +
    // 10" instead of "x - 190".
    return u'(' + lines + QStringLiteral(" - ") + discount + QStringLiteral(" + ") + shipping +
           u')';
}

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
    {&Sums::linesUnreadable, "QVO_LinesUnreadable"},
    {&Sums::paidUnreadable, "QVO_PaidUnreadable"},
};
// Computed from the sums, in the set-based select only.
const SumColumn chargeColumns[] = {
    {&Sums::discountHT, "QVO_DiscountHT"},
    {&Sums::discountTTC, "QVO_DiscountTTC"},
    {&Sums::shippingHT, "QVO_ShippingCostHT"},
    {&Sums::shippingTTC, "QVO_ShippingCostTTC"},
};
// Computed by the next level from the sums.
const SumColumn totalColumns[] = {
    {&Sums::totalHT, "QVO_TotalHT"},
    {&Sums::totalTTC, "QVO_TotalTTC"},
    {&Sums::unreadable, "QVO_Unreadable"},
};
// Computed from the totals and payments, in the set-based select only.
const SumColumn owedColumns[] = {
    {&Sums::owedHT, "QVO_OwedHT"},
    {&Sums::owedTTC, "QVO_OwedTTC"},
};
// Computed by the level after from the totals and payments.
const SumColumn balanceColumns[] = {
    {&Sums::balanceHT, "QVO_BalanceHT"},
    {&Sums::balanceTTC, "QVO_BalanceTTC"},
};

QString paymentQuery(bool self)
{
    // The values join is needed by paidUnreadable, which also looks at the amounts by VAT rate.
    return Sql::paymentSqlFROM(true) + u' ' + Sql::paymentSqlWHERE(self);
}

std::span<const SumColumn> columnsOf(Level level)
{
    // The tables are what keeps writing and reading of a level in step: columnsOf gives the
    // expressions these names, and readFrom looks them up under the same ones. The switch has no
    // default, so a compiler can point out a level that was added without a case.
    switch (level) {
    case Level::sums:
        return sumColumns;
    case Level::charges:
        return chargeColumns;
    case Level::totals:
        return totalColumns;
    case Level::owed:
        return owedColumns;
    case Level::balances:
        break;
    }
    // Reached for Level::balances, which leaves the switch by its break.
    return balanceColumns;
}

} // namespace

QString aliased(const QString &expression, bool alias, const char *name)
{
    return expression + dbSql::alias(alias, QString::fromLatin1(name));
}

QString roundedDifference(const QString &a, const QString &b)
{
    // The operands are inserted without parentheses, so each must be closed in itself, as a
    // function call, a CASE in parentheses or the result of totalOf is. If either is NULL the
    // difference is NULL and the result 0.00.
    return QStringLiteral("ROUND(COALESCE(") + a + QStringLiteral(" - ") + b +
           QStringLiteral(", 0.00), 2)");
}

QString notPositive(const QString &x)
{
    // -70 stays -70 and 5 becomes 0.00. NULL also ends at 0.00, because NULL <= 0 is not true and
    // the ELSE applies.
    return QStringLiteral("(CASE WHEN ") + x + QStringLiteral(" <= 0 THEN ") + x +
           QStringLiteral(" ELSE 0.00 END)");
}

QString discountOf(const QString &lines)
{
    // With lines of 200 and a discount of 10.0 percent this gives 20.00; a NULL percentage gives
    // 0.00. Only the text around DiscountPercent passes through readAsNumbers, as `lines` is a
    // finished expression or a column name.
    return QStringLiteral("COALESCE(ROUND(") + lines +
           QuarvoComptaAmounts::readAsNumbers(
               QStringLiteral(" * ([BOOKDOCUMENT].[DiscountPercent]/100), 2), 0.00)"));
}

Sums withCharges(Sums s)
{
    // Uses whatever linesHT and linesTTC hold at this moment, so any readFrom for Level::sums has
    // to come before.
    s.discountHT = discountOf(s.linesHT);
    s.discountTTC = discountOf(s.linesTTC);
    s.shippingHT = Sql::shippingCostTotalHT(false);
    s.shippingTTC = Sql::shippingCostTotalTTC(false);
    return s;
}

Sums withTotals(Sums s)
{
    s.totalHT = totalOf(s.linesHT, s.discountHT, s.shippingHT);
    s.totalTTC = totalOf(s.linesTTC, s.discountTTC, s.shippingTTC);
    // The first text that is not NULL wins: the document's own amounts, then its lines, then its
    // payments. NULL means that every amount could be read.
    s.unreadable = QStringLiteral("COALESCE(") + QuarvoComptaAmounts::documentUnreadable() +
                   QStringLiteral(", ") + s.linesUnreadable + QStringLiteral(", ") +
                   s.paidUnreadable + u')';
    return s;
}

Sums withOwed(Sums s)
{
    // Reads the totals as they stand: after readFrom they are short column names, before it the
    // full expressions.
    s.owedHT = owed(s.totalHT, s.paidHT);
    s.owedTTC = owed(s.totalTTC, s.paidTTC);
    return s;
}

Sums withBalances(Sums s)
{
    s.balanceHT = notPositive(s.owedHT);
    s.balanceTTC = notPositive(s.owedTTC);
    return s;
}

Sums readFrom(Sums s, Level level, const QString &table)
{
    // Overwrites only the members listed for this level with names such as
    // [BOOKDOCUMENT].[QVO_TotalHT]; the others keep their expressions.
    for (const SumColumn &column : columnsOf(level))
        s.*column.member =
            u'[' + table + QStringLiteral("].[") + QLatin1String(column.column) + u']';
    return s;
}

QStringList columnsOf(const Sums &s, Level level)
{
    QStringList list;
    for (const SumColumn &column : columnsOf(level))
        list.append(aliased(s.*column.member, true, column.column));
    return list;
}

const Sums &levelColumns()
{
    // Follows the nesting of levelsSelect and has to change with it. Sums, totals and balances end
    // up as column names, while discounts, shipping and owed amounts stay expressions over those
    // columns, as levelsSelect writes no columns for them.
    static const Sums sums =
        readFrom(withBalances(withOwed(readFrom(
                     withTotals(withCharges(readFrom(subQueries(), Level::sums))), Level::totals))),
                 Level::balances);
    return sums;
}

QString offeredConditions(const Sums &s)
{
    // Starts with the parenthesis that closes the ABS( added below. The 'f' format writes the
    // limit in plain digits, without an exponent.
    const QString usable = QStringLiteral(") <= ") + QString::number(Numeric::maxAmount, 'f', 2);
    // Balances are negative while money is due: -0.06 passes, -0.05 and 0.00 do not.
    QStringList owed{s.balanceTTC + QStringLiteral("<-0.05")};
    // ABS of NULL (SQLite's NaN) is NULL, which no row passes.
    for (const QString *amount : {&s.totalHT, &s.totalTTC, &s.paidTTC})
        owed.append(QStringLiteral("ABS(") + *amount + usable);
    // An amount that cannot be read leaves what is owed unknown: the invoice is listed, to be
    // named, and cannot be sent.
    const QStringList conditions{
        s.rowCount + QStringLiteral(">0"),
        s.rowCount + u'=' + s.rowSAPCount,
        u'(' + s.unreadable + QStringLiteral(" IS NOT NULL OR (") +
            owed.join(QStringLiteral(" AND ")) + QStringLiteral("))"),
    };
    // The test for at least one line is needed beside the equality, which an invoice without lines
    // would meet with 0=0.
    return conditions.join(QStringLiteral(" AND "));
}

const Sums &subQueries()
{
    // Built once, at the first call. The initializers must stay in the order in which Sums
    // declares its members, and no builder named here may call subQueries in turn, as the static
    // is still being initialized. In the two unreadable members MIN skips NULL, so the result is
    // NULL only when no row has an amount that cannot be read.
    static const Sums sums = withBalances(withOwed(withTotals(withCharges(Sums{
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
        .linesUnreadable = QStringLiteral("(SELECT MIN(") + QuarvoComptaAmounts::lineUnreadable() +
                           QStringLiteral(") ") + Sql::linesQuery() + u')',
        // Over the entries and their amounts by VAT rate.
        .paidUnreadable = QStringLiteral("(SELECT MIN(COALESCE(") +
                          QuarvoComptaAmounts::paymentUnreadable() + QStringLiteral(", ") +
                          QuarvoComptaAmounts::paymentValuesUnreadable() + QStringLiteral(")) ") +
                          paymentQuery(false) + u')',
    }))));
    // A reference to the shared set; the with... and readFrom steps take their Sums by value, so
    // working on it leaves this one unchanged.
    return sums;
}

QStringList computedColumns(const Sums &s)
{
    const auto as = [](const QString &expression, const char *alias) {
        return aliased(expression, true, alias);
    };
    // One list for both selects, so they give the same names in the same order whichever Sums
    // comes in. Each VAT amount is derived from its pair of amounts. BalanceTVA goes through
    // notPositive again, because the difference of two negative balances can be positive.
    return {
        as(s.totalHT, "TotalHT"),
        as(s.totalTTC, "TotalTTC"),
        as(roundedDifference(s.totalTTC, s.totalHT), "TotalTVA"),
        as(QStringLiteral("ROUND(COALESCE(") + s.linesQuantity + QStringLiteral(", 0.00), 2)"),
           "TotalQuantity"),
        as(s.discountHT, "DiscountHT"),
        as(s.discountTTC, "DiscountTTC"),
        as(roundedDifference(s.discountTTC, s.discountHT), "DiscountTVA"),
        as(s.shippingHT, "ShippingCostHT"),
        as(s.shippingTTC, "ShippingCostTTC"),
        as(roundedDifference(s.shippingTTC, s.shippingHT), "ShippingCostTVA"),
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
        as(s.unreadable, "UnreadableAmount"),
    };
}

const QStringList &customerDescriptionNames()
{
    // Kept by hand beside customerDescriptions: a description added there needs its name here.
    static const QStringList names{
        QStringLiteral("CustomerDesc"),          QStringLiteral("PersonCityDesc"),
        QStringLiteral("PersonAddressDesc"),     QStringLiteral("PersonAddressMultiLinesDesc"),
        QStringLiteral("PersonAddressFullDesc"), QStringLiteral("PersonAddressFullMultiLinesDesc"),
        QStringLiteral("PersonFullDesc"),        QStringLiteral("PersonFullMultiLinesDesc"),
    };
    return names;
}

QStringList customerDescriptions()
{
    // Only the first alias is given here; the other builders are called with their defaults. They
    // read the joined [CUSTOMER] row, which exists only in the innermost query, so the outer
    // levels receive these columns through [BOOKDOCUMENT].* and do not compute them again.
    return {
        ComptaCustomerSql::personNameDesc(true, QStringLiteral("CustomerDesc")),
        ComptaCustomerSql::personCityDesc(),
        ComptaCustomerSql::personAddressDesc(),
        ComptaCustomerSql::personAddressMultiLinesDesc(),
        ComptaCustomerSql::personAddressFullDesc(),
        ComptaCustomerSql::personAddressFullMultiLinesDesc(),
        ComptaCustomerSql::personFullDesc(),
        ComptaCustomerSql::personFullMultiLinesDesc(),
    };
}

} // namespace QuarvoComptaInvoiceFormulas
