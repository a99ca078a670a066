#include "common/core/values/Culture.h"

#include <QLocale>

QString Culture::localDecimalSymbol()
{
    const QString sample = QLocale().toString(0.99, 'f', 2);
    return sample.contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}
