#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.h"
#include "common/core/records/dbSql.h"

#include <QStringList>

using Sql = QuarvoComptaAccountingDocumentSql;
using LineSql = QuarvoComptaAccountingDocumentDetailSql;
using CustomerSql = QuarvoComptaCustomerSql;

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

} // namespace

QString Sql::select()
{
    const QStringList columns{
        totalHT(),
        totalTTC(),
        totalTVA(),
        totalQuantity(),
        discountTotalHT(),
        discountTotalTTC(),
        discountTotalTVA(),
        shippingCostTotalHT(),
        shippingCostTotalTTC(),
        shippingCostTotalTVA(),
        paymentTotalHT(),
        paymentTotalTTC(),
        paymentTotalTVA(),
        paymentCount(),
        paymentLastDate(),
        paymentTotalHT({.aliasName = QStringLiteral("SelfPaymentTotalHT"), .self = true}),
        paymentTotalTTC({.aliasName = QStringLiteral("SelfPaymentTotalTTC"), .self = true}),
        paymentTotalTVA(QStringLiteral("SelfPaymentTotalTVA"), true),
        paymentCount(QStringLiteral("SelfPaymentCount"), true),
        balanceHT(),
        balanceTTC(),
        balanceTVA(),
        rowSAPCount(),
        rowCount(),
        CustomerSql::personNameDesc(true, QStringLiteral("CustomerDesc")),
        CustomerSql::personCityDesc(),
        CustomerSql::personAddressDesc(),
        CustomerSql::personAddressMultiLinesDesc(),
        CustomerSql::personAddressFullDesc(),
        CustomerSql::personAddressFullMultiLinesDesc(),
        CustomerSql::personFullDesc(),
        CustomerSql::personFullMultiLinesDesc(),
    };
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*, ") +
           columns.join(QStringLiteral(", "));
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
    return aliased(totalOf(LineSql::totalHTSum(linesQuery()), discountTotalHT(false),
                           shippingCostTotalHT(false)),
                   alias, "TotalHT");
}

QString Sql::totalTTC(bool alias)
{
    return aliased(totalOf(LineSql::totalTTCSum(linesQuery()), discountTotalTTC(false),
                           shippingCostTotalTTC(false)),
                   alias, "TotalTTC");
}

QString Sql::totalTVA(bool alias)
{
    return aliased(roundedDifference(totalTTC(false), totalHT(false)), alias, "TotalTVA");
}

QString Sql::totalQuantity(bool alias)
{
    return aliased(QStringLiteral("ROUND(COALESCE(") + LineSql::totalQuantity(linesQuery()) +
                       QStringLiteral(", 0.00), 2)"),
                   alias, "TotalQuantity");
}

QString Sql::discountTotalHT(bool alias)
{
    return aliased(discountOf(LineSql::totalHTSum(linesQuery())), alias, "DiscountHT");
}

QString Sql::discountTotalTTC(bool alias)
{
    return aliased(discountOf(LineSql::totalTTCSum(linesQuery())), alias, "DiscountTTC");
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
    return aliased(balance(totalHT(false), paymentTotalHT({.alias = false})), alias, "BalanceHT");
}

QString Sql::balanceTTC(bool alias)
{
    return aliased(balance(totalTTC(false), paymentTotalTTC({.alias = false})), alias,
                   "BalanceTTC");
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
