#include "common/core/lists/KeyValueList.h"

void KeyValueList::addValues(QList<dataCoupleDynamic> couples)
{
    clear();
    for (const dataCoupleDynamic &couple : couples)
        add(couple.value1, couple.value2, true, false);
}

QString KeyValueList::key(const QString &value) const
{
    const QVariant found = value1OfValue2(value);
    return found.isValid() ? found.toString() : QString();
}

QString KeyValueList::value(const QString &key) const
{
    const QVariant found = value2OfValue1(key);
    return found.isValid() ? found.toString() : QString();
}

QStringList KeyValueList::values() const
{
    QStringList labels;
    labels.reserve(length());
    for (const dataCoupleDynamic &couple : items())
        labels.append(couple.value2.toString());
    return labels;
}

QString KeyValueList::toString() const
{
    QStringList parts;
    parts.reserve(length());
    for (const dataCoupleDynamic &couple : items()) {
        parts.append(QStringLiteral("{key: ") + couple.value1.toString() +
                     QStringLiteral(", value: ") + couple.value2.toString() + QLatin1Char('}'));
    }
    return parts.join(QStringLiteral(", "));
}
