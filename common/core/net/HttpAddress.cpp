#include "common/core/net/HttpAddress.h"

#include <QHostAddress>

bool HttpAddress::isAllowed(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress hostAddress(host);
    return !hostAddress.isNull() && hostAddress.isLoopback();
}

QUrl HttpAddress::endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString basePath = url.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    return url;
}
