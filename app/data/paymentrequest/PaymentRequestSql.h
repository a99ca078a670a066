#pragma once

#include <QString>

// SQL pieces of the payment request list (PAYMENT_REQUEST joined to its local customer).
class PaymentRequestSql
{
public:
    static const QString t; // "PAYMENT_REQUEST"

    // "SELECT DISTINCT PAYMENT_REQUEST.*, " + customerDesc() + " "
    static QString select();
    // The customer's "LastName FirstName", trimmed, as CustomerDesc.
    static QString customerDesc();
    static QString from();
    // Most recently sent (or prepared) first, ties by Id.
    static QString orderby();
    // " GROUP BY [PAYMENT_REQUEST].[Id] "
    static QString groupBy();
};
