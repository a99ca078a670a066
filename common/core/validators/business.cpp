#include "common/core/validators/business.h"

namespace {

qsizetype lengthWithoutSpaces(const QString &text)
{
    QString compact = text.trimmed();
    compact.remove(QLatin1Char(' '));
    return compact.size();
}

} // namespace

bool business::isValidNumSIRET(const QString &text)
{
    return lengthWithoutSpaces(text) == 14;
}

bool business::isValidNumNova(const QString &text)
{
    return lengthWithoutSpaces(text) == 9;
}

QString business::getSIRET(const QString &siren, const QString &nic, const QString &fallback)
{
    if (lengthWithoutSpaces(siren) >= 9 && lengthWithoutSpaces(nic) >= 4)
        return (siren + QLatin1Char(' ') + nic).trimmed();
    return fallback;
}
