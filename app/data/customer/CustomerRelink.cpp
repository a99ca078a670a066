// Relinking of the local customers to the accounting program's ids before a backup
// (CustomerUtils::setIdKeyFromCompta, CustomerUtils::setIdFileFromCompta).

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"

#include "common/core/records/sqlRelink.h"
#include "common/core/values/DataUtils.h"

int CustomerUtils::setIdKeyFromCompta(const linkPrimaryKeyGuidList &accountingCustomerKeys)
{
    return sqlRelink{QStringLiteral("CUSTOMER"), QStringLiteral("IdCustomerQVO"),
                     QStringLiteral("IdKey")}
        .run([&](const QVariant &idCustomerQVO, const QVariant &idKey) -> QVariant {
            // A customer without GUID in the accounting file keeps its own: several local
            // customers would otherwise share one key.
            const QString guid = CustomerDataSet::guidOf(accountingCustomerKeys,
                                                         DataUtils::checkInt(idCustomerQVO, -1));
            return guid.isEmpty() ? idKey : QVariant(guid);
        });
}

int CustomerUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer)
{
    return sqlRelink{QStringLiteral("CUSTOMER"), QStringLiteral("IdCustomerQVO"),
                     QStringLiteral("IdFile"), true}
        .run([&](const QVariant &idCustomerQVO, const QVariant &) -> QVariant {
            // -1 when the accounting customer is gone, as for requests and their lines.
            return idFileByCustomer.value(DataUtils::checkInt(idCustomerQVO, -1), -1);
        });
}
