#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/QuarvoComptaFormula.h"
#include "common/core/records/dbSql.h"

#include <QStringList>

using DetailSql = QuarvoComptaAccountingDocumentDetailSql;

QString DetailSql::select()
{
    // The quantity again, read as a number when stored as text (the later column of a name
    // wins in the row), and the first amount of the line that cannot be read.
    const QStringList columns{unitHT(),
                              unitTTC(),
                              unitTVA(),
                              totalHT(),
                              totalTTC(),
                              totalTVA(),
                              QuarvoComptaAmounts::readAsNumbers(
                                  QStringLiteral("[BOOKDOCUMENTDETAIL].[Quantity] AS Quantity")),
                              QuarvoComptaAmounts::lineUnreadable() +
                                  QStringLiteral(" AS UnreadableAmount")};
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*, ") +
           columns.join(QStringLiteral(", "));
}

QString DetailSql::from()
{
    return QStringLiteral("FROM [") + t + u']';
}

QString DetailSql::orderby()
{
    return QStringLiteral("ORDER BY [") + t + QStringLiteral("].[Pos], [") + t +
           QStringLiteral("].[Id]");
}

QString DetailSql::unitHT(bool alias)
{
    return QuarvoComptaFormula{.alias = alias, .aliasName = QStringLiteral("UnitHT")}.apply(
        QStringLiteral("COALESCE(<SubQuery>ROUND([BOOKDOCUMENTDETAIL].[Price] *  "
                       "(1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) + 0.000  "
                       ",2)</SubQuery>, 0.00)"));
}

QString DetailSql::unitTTC(bool alias)
{
    return QuarvoComptaFormula{.alias = alias, .aliasName = QStringLiteral("UnitTTC")}.apply(
        QStringLiteral("COALESCE(<SubQuery>ROUND(CAST(CAST(ROUND([BOOKDOCUMENTDETAIL].[Price] * "
                       "(1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) + 0.000  ,2) * (1 + "
                       "([BOOKDOCUMENTDETAIL].[VatRate]/100)) * [BOOKDOCUMENTDETAIL].[VatRound] "
                       "as integer) as float) / [BOOKDOCUMENTDETAIL].[VatRound] + 0.000  "
                       ",2)</SubQuery>, 0.00)"));
}

QString DetailSql::unitTVA()
{
    return QStringLiteral("ROUND(COALESCE(") + unitTTC(false) + QStringLiteral(" - ") +
           unitHT(false) + QStringLiteral(", 0.00), 2)") +
           dbSql::alias(true, QStringLiteral("UnitTVA"));
}

QString DetailSql::totalHT(const TotalOptions &options)
{
    return QuarvoComptaFormula{.sum = options.sum,
                               .query = options.query,
                               .alias = options.alias,
                               .aliasName = QStringLiteral("TotalHT")}
        .apply(QStringLiteral("COALESCE(<SubQuery><Sum>ROUND(([BOOKDOCUMENTDETAIL].[Price] * [") +
               t +
               QStringLiteral("].[Quantity]) * (1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) "
                              "+ 0.000, 2)</Sum></SubQuery>, 0.00)"));
}

QString DetailSql::totalTTC(const TotalOptions &options)
{
    return QuarvoComptaFormula{.sum = options.sum,
                               .query = options.query,
                               .alias = options.alias,
                               .aliasName = QStringLiteral("TotalTTC")}
        .apply(QStringLiteral(
            "COALESCE(<SubQuery><Sum>ROUND(CAST(CAST(ROUND(([BOOKDOCUMENTDETAIL].[Price] * "
            "[BOOKDOCUMENTDETAIL].[Quantity]) * (1-([BOOKDOCUMENTDETAIL].[DiscountPercent]/100)) "
            "+ 0.000  ,2) * (1 + ([BOOKDOCUMENTDETAIL].[VatRate]/100)) * "
            "[BOOKDOCUMENTDETAIL].[VatRound] as integer) as float) / "
            "[BOOKDOCUMENTDETAIL].[VatRound] + 0.000  ,2)</Sum></SubQuery>, 0.00)"));
}

QString DetailSql::totalTVA()
{
    return QStringLiteral("ROUND(COALESCE(") + totalTTC({.alias = false}) + QStringLiteral(" - ") +
           totalHT({.alias = false}) + QStringLiteral(", 0.00), 2)") +
           dbSql::alias(true, QStringLiteral("TotalTVA"));
}

QString DetailSql::totalHTSum(const QString &query)
{
    return totalHT({.alias = false, .query = query, .sum = true});
}

QString DetailSql::totalTTCSum(const QString &query)
{
    return totalTTC({.alias = false, .query = query, .sum = true});
}

QString DetailSql::totalQuantity(const QString &query)
{
    return QuarvoComptaFormula{.sum = true, .query = query}.apply(QStringLiteral(
        "COALESCE(<SubQuery><Sum>[BOOKDOCUMENTDETAIL].[Quantity]</Sum></SubQuery>, 0.000)"));
}
