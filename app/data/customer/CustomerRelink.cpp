// Relinking of the local customers to the accounting program's ids before a backup
// (CustomerUtils::setIdKeys, CustomerUtils::setIdFileFromCompta).

#include "app/data/customer/CustomerUtils.h"

#include "common/core/records/sqlRelink.h"
#include "common/core/values/DataUtils.h"

sqlRelink CustomerUtils::idKeyRelink()
{
    return {QStringLiteral("CUSTOMER"), QStringLiteral("Id"), QStringLiteral("IdKey")};
}

sqlRelink::Value CustomerUtils::idKeyOf(const QHash<qint64, QString> &idKeys)
{
    return [idKeys](const QVariant &id, const QVariant &idKey) -> QVariant {
        // A customer stored since the identities were read keeps its own.
        const auto found = idKeys.constFind(DataUtils::checkInt(id, -1));
        return found == idKeys.cend() ? idKey : QVariant(*found);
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

int CustomerUtils::setIdKeys(const QHash<qint64, QString> &idKeys)
{
    return idKeyRelink().run(idKeyOf(idKeys));
}

int CustomerUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByCustomer)
{
    return idFileRelink().run(idFileFromCompta(idFileByCustomer));
}
