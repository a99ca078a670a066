#include "app/data/accounting/journal/QuarvoComptaAccountingJournalSql.h"

#include "app/data/accounting/QuarvoComptaFormula.h"

QString QuarvoComptaAccountingJournalSql::lastDate(const QString &query)
{
    return QuarvoComptaFormula{.query = query}.apply(
        QStringLiteral("COALESCE(<SubQuery>MAX([JOURNAL].[PaymentDate])</SubQuery>, null)"));
}

QString QuarvoComptaAccountingJournalSql::count(const QString &query)
{
    return QuarvoComptaFormula{.query = query}.apply(
        QStringLiteral("COALESCE(<SubQuery>COUNT(DISTINCT [JOURNAL].[Id])</SubQuery>, 0)"));
}

QString QuarvoComptaAccountingJournalValuesSql::totalHT(const QString &query)
{
    return QuarvoComptaFormula{.sum = true, .query = query}.apply(QStringLiteral(
        "COALESCE(<SubQuery><Sum>[JOURNALVALUES].[HTAmount]</Sum></SubQuery>, 0.00)"));
}

QString QuarvoComptaAccountingJournalValuesSql::totalTTC(const QString &query)
{
    return QuarvoComptaFormula{.sum = true, .query = query}.apply(QStringLiteral(
        "COALESCE(<SubQuery><Sum>ROUND(CAST(CAST([JOURNALVALUES].[HTAmount] * (1 + "
        "([JOURNALVALUES].[VatRate]/100)) * [JOURNALVALUES].[VatRound] as integer) as "
        "float)/[JOURNALVALUES].[VatRound], 2)</Sum></SubQuery>, 0.00)"));
}
