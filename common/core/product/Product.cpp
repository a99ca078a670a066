#include "common/core/product/Product.h"

#include <QCoreApplication>
#include <QStringList>

namespace product {

double packageVersionOf(const QString &versionText)
{
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    QString number = parts[0] + QLatin1Char('.') + parts[1];
    if (parts.size() >= 3 && parts[1].size() == 1 && parts[2].size() == 1)
        number += parts[2];
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

QString versionStringOf(const QString &versionText, VersionStringOptions options)
{
    const double number = packageVersionOf(versionText);
    QString value;
    if (number > 0)
        value = options.longForm ? versionText : QString::number(number, 'f', 2);
    if (!options.showText)
        return value;
    return (options.longText ? QStringLiteral("version ") : QStringLiteral("v")) + value;
}

double getPackageVersion()
{
    return packageVersionOf(QCoreApplication::applicationVersion());
}

QString versionString(VersionStringOptions options)
{
    return versionStringOf(QCoreApplication::applicationVersion(), options);
}

} // namespace product
