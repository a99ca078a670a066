// Relinking of the local customers to the accounting program's ids before a backup
// (CustomerUtils::setIdKeyFromCompta, CustomerUtils::setIdFileFromCompta).

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"

#include "common/core/records/sqlRelink.h"
#include "common/core/values/DataUtils.h"

sqlRelink CustomerUtils::idKeyRelink()
{
    return {QStringLiteral("CUSTOMER"), QStringLiteral("IdCustomerQVO"), QStringLiteral("IdKey")};
}

sqlRelink::Value
CustomerUtils::idKeyFromCompta(const linkPrimaryKeyGuidList &accountingCustomerKeys)
{
    return [accountingCustomerKeys](const QVariant &idCustomerQVO,
                                    const QVariant &idKey) -> QVariant {
        // A customer without GUID in the accounting file keeps its own: several local
        // customers would otherwise share one key.
        const QString guid =
            CustomerDataSet::guidOf(accountingCustomerKeys, DataUtils::checkInt(idCustomerQVO, -1));
        return guid.isEmpty() ? idKey : QVariant(guid);
    };
}

sqlRelink CustomerUtils::idFileRelink()
{
    return {QStringLiteral("CUSTOMER"), QStringLiteral("IdCustomerQVO"), QStringLiteral("IdFile"),
            true};
}

sqlRelink::Value CustomerUtils::idFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer)
{
    return [idFileByCustomer](const QVariant &idCustomerQVO, const QVariant &) -> QVariant {
        // -1 when the accounting customer is gone, as for requests and their lines.
        return idFileByCustomer.value(DataUtils::checkInt(idCustomerQVO, -1), -1);
    };
}

int CustomerUtils::setIdKeyFromCompta(const linkPrimaryKeyGuidList &accountingCustomerKeys)
{
    return idKeyRelink().run(idKeyFromCompta(accountingCustomerKeys));
}

int CustomerUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer)
{
    return idFileRelink().run(idFileFromCompta(idFileByCustomer));
}
