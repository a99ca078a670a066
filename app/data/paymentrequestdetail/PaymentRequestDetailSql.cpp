#include "app/data/paymentrequestdetail/PaymentRequestDetailSql.h"

const QString PaymentRequestDetailSql::t = QStringLiteral("PAYMENT_REQUEST_DETAIL");

QString PaymentRequestDetailSql::select()
{
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*");
}

QString PaymentRequestDetailSql::from()
{
    return QStringLiteral("FROM [PAYMENT_REQUEST_DETAIL] ");
}

QString PaymentRequestDetailSql::orderby()
{
    return QStringLiteral("ORDER BY [PAYMENT_REQUEST_DETAIL].[Id]");
}

QString PaymentRequestDetailSql::groupBy()
{
    return QStringLiteral(" GROUP BY [PAYMENT_REQUEST_DETAIL].[Id] ");
}
