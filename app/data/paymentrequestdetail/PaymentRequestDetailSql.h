#pragma once

#include <QString>

// SQL pieces of the request lines.
class PaymentRequestDetailSql
{
public:
    static const QString t; // "PAYMENT_REQUEST_DETAIL"

    static QString select();  // "SELECT DISTINCT PAYMENT_REQUEST_DETAIL.*"
    static QString from();    // "FROM [PAYMENT_REQUEST_DETAIL] "
    static QString orderby(); // lines in the order they were made
    static QString groupBy(); // " GROUP BY [PAYMENT_REQUEST_DETAIL].[Id] "
};
