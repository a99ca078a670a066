/*
 * Supplies the SQL pieces that PaymentRequestDataSet::getCommand assembles into the list's query.
 */
#include "app/data/paymentrequest/PaymentRequestSql.h"

#include "common/core/records/dbSql.h"

const QString PaymentRequestSql::t = QStringLiteral("PAYMENT_REQUEST");

QString PaymentRequestSql::select()
{
    return QStringLiteral("SELECT DISTINCT PAYMENT_REQUEST.*, ") + customerDesc() + u' ';
}

QString PaymentRequestSql::customerDesc()
{
    return QStringLiteral("trim([CUSTOMER].[LastName] || ' ' || [CUSTOMER].[FirstName])") +
           dbSql::alias(true, QStringLiteral("CustomerDesc"));
}

// The left join keeps a request whose customer row is missing; its CustomerDesc is then NULL.
QString PaymentRequestSql::from()
{
    return QStringLiteral("FROM [PAYMENT_REQUEST] LEFT JOIN [CUSTOMER] ON "
                          "[PAYMENT_REQUEST].[IdCustomer] = [CUSTOMER].[Id]");
}

// PaymentRequestDataSet::listedBefore repeats this order in memory, so change both together.
QString PaymentRequestSql::orderby()
{
    return QStringLiteral(
        "ORDER BY [PAYMENT_REQUEST].[RequestSendDate] Desc, [PAYMENT_REQUEST].[Id]");
}

QString PaymentRequestSql::groupBy()
{
    return QStringLiteral(" GROUP BY [PAYMENT_REQUEST].[Id] ");
}
