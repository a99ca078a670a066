// The payment builders of QuarvoComptaAccountingDocumentSql.

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/journal/QuarvoComptaAccountingJournalSql.h"
#include "common/core/records/dbSql.h"

using Sql = QuarvoComptaAccountingDocumentSql;
using JournalSql = QuarvoComptaAccountingJournalSql;
using JournalValuesSql = QuarvoComptaAccountingJournalValuesSql;

namespace {

QString aliasOr(const QString &aliasName, const char *fallback)
{
    return aliasName.isEmpty() ? QString::fromLatin1(fallback) : aliasName;
}

// FROM, a blank and WHERE.
QString paymentQuery(bool withValues, bool self)
{
    // The blank between the two is needed with the values join, whose text ends without one;
    // "[Id]WHERE" would run together.
    return Sql::paymentSqlFROM(withValues) + u' ' + Sql::paymentSqlWHERE(self);
}

} // namespace

QString Sql::paymentSqlFROM(bool withValues)
{
    // The document is read as SUB_BOOKDOCUMENT so that [BOOKDOCUMENT] in the WHERE still means the
    // row of the outer query. A document without journal entries gives a row of NULLs, which
    // paymentCondition then drops.
    QString from = QStringLiteral("FROM [BOOKDOCUMENT] AS [SUB_BOOKDOCUMENT] LEFT JOIN [JOURNAL] "
                                  "ON [SUB_BOOKDOCUMENT].[Id] = [JOURNAL].[Id_Document] ");
    // This join repeats an entry for each of its values rows: summing PaymentAmount over it would
    // count a payment of 120 with two VAT rates as 240.
    if (withValues)
        from += QStringLiteral(
            "LEFT JOIN [JOURNALVALUES] ON [JOURNALVALUES].[Id_Journal] = [JOURNAL].[Id]");
    return from;
}

QString Sql::paymentCondition()
{
    return QStringLiteral("[JOURNAL].[Delete]=0 AND [JOURNAL].[OperationType]=2");
}

QString Sql::paymentSqlWHERE(bool self)
{
    return QStringLiteral("WHERE ") + paymentCondition() +
           (self ? QStringLiteral(" AND [SUB_BOOKDOCUMENT].[Id]=[BOOKDOCUMENT].[Id]")
                 : QStringLiteral(
                       " AND [SUB_BOOKDOCUMENT].[Id_LifeCycle] = [BOOKDOCUMENT].[Id_LifeCycle]"));
}

QString Sql::paymentTotalTTC(const PaymentOptions &options)
{
    // Leaves the values join out so that each entry is added once. ABS is applied after the sum:
    // entries of 100 and -30 give 70, not 130. Without any entry SUM is NULL, and COALESCE makes
    // it 0.00.
    return QuarvoComptaAmounts::readAsNumbers(
               QStringLiteral("ABS(COALESCE((SELECT SUM([JOURNAL].[PaymentAmount]) ")) +
           paymentQuery(false, options.self) + QStringLiteral("), 0.00))") +
           dbSql::alias(options.alias, aliasOr(options.aliasName, "PaymentTotalTTC"));
}

QString Sql::paymentTotalHT(const PaymentOptions &options)
{
    // Needs the values join, as the amounts without VAT are in JOURNALVALUES.
    return QStringLiteral("ABS(") + JournalValuesSql::totalHT(paymentQuery(true, options.self)) +
           u')' + dbSql::alias(options.alias, aliasOr(options.aliasName, "PaymentTotalHT"));
}

QString Sql::paymentTotalTVA(const QString &aliasName, bool self)
{
    // Both parts must use the same `self`, or payments of different documents would be subtracted.
    // They go in without alias, since " as ..." is not allowed inside an expression.
    return QStringLiteral("ROUND(COALESCE(") + paymentTotalTTC({.alias = false, .self = self}) +
           QStringLiteral(" - ") + paymentTotalHT({.alias = false, .self = self}) +
           QStringLiteral(", 0.00), 2)") + dbSql::alias(true, aliasName);
}

QString Sql::paymentCount(const QString &aliasName, bool self)
{
    // Same query as the PaymentCount of subQueries in QuarvoComptaInvoiceFormulas; change both
    // together.
    return JournalSql::count(paymentQuery(true, self)) + dbSql::alias(true, aliasName);
}

QString Sql::paymentLastDate()
{
    return JournalSql::lastDate(paymentQuery(true, false)) +
           dbSql::alias(true, QStringLiteral("PaymentLastDate"));
}
