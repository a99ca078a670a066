#include "app/data/settings/ProviderRecords.h"

#include "common/core/sql/sqlite.h"

ProviderRecords ProviderRecords::inFolder()
{
    ProviderRecords held;
    held.registeredCustomers = sqlite::getRowsCountAsync(
        QStringLiteral("[CUSTOMER]"),
        QStringLiteral("[Deleted] = 0 AND (TRIM(IFNULL([AtpIdClient], '')) <> '' OR "
                       "[AtpUnconfirmedRegistrationDate] IS NOT NULL)"));
    held.requests = sqlite::getRowsCountAsync(QStringLiteral("[PAYMENT_REQUEST]"),
                                              QStringLiteral("[Deleted] = 0"));
    return held;
}
