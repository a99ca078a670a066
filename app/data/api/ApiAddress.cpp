#include "app/data/api/ApiAddress.h"

#include "common/core/net/HttpAddress.h"

QUrl ApiAddress::baseUrl(ApiEnvironment environment)
{
    switch (environment) {
    case ApiEnvironment::test:
        return QUrl(QStringLiteral("https://api-edi.urssaf.fr/"));
    case ApiEnvironment::production:
        break;
    }
    return QUrl(QStringLiteral("https://api.urssaf.fr/"));
}

bool ApiAddress::isAllowed(const QUrl &address)
{
    return HttpAddress::isAllowed(address);
}

QUrl ApiAddress::endpoint(const QUrl &base, const QString &path)
{
    return HttpAddress::endpoint(base, path);
}
