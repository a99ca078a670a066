#include "common/core/values/Currency.h"

#include "common/core/values/Culture.h"
#include "common/core/values/DecimalText.h"

QString Currency::formatToString(double value, bool addSymbol)
{
    return formatToString(value, decimals, addSymbol);
}

QString Currency::formatToString(double value, int decimalCount, bool addSymbol)
{
    if (decimalCount < 0 || decimalCount > 3)
        decimalCount = 2;
    QString text = DecimalText::fixed(value, decimalCount);
    if (addSymbol)
        text += QLatin1Char(' ') + symbol;
    const QString mark = Culture::localDecimalSymbol();
    text.replace(QLatin1Char('.'), mark);
    text.replace(QLatin1Char(','), mark);
    return text;
}

QString Rate::formatToString(double value)
{
    return DecimalText::fixed(value, 2);
}
