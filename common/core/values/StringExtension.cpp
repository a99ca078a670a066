#include "common/core/values/StringExtension.h"

#include "common/core/values/Strings.h"

QString StringExtension::sqlAndIfEmpty(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral(" AND ");
}

bool StringExtension::isNumeric(const QString &text)
{
    return Strings::isNumeric(text.trimmed());
}

bool StringExtension::containsAccents(const QString &text)
{
    return Strings::containsAccents(text.trimmed());
}

QString StringExtension::removeChar13(const QString &text)
{
    QString result = text;
    result.remove(QChar(13));
    return result;
}
