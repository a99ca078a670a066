#include "common/core/lists/listCoupleDynamic.h"

#include "common/core/values/VariantKinds.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace {

using VariantKinds::isNumber;

using VariantKinds::isInteger;

nlohmann::ordered_json toJson(const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw std::domain_error("not a JSON number");
        return number;
    }
    default:
        break;
    }
    if (isInteger(value))
        return value.toLongLong();
    return value.toString().toStdString();
}

} // namespace

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && !b.isValid();
    if (isNumber(a) && isNumber(b)) {
        if (isInteger(a) && isInteger(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.typeId() == b.typeId() && a == b;
}

void dataCoupleDynamic::fromMap(const QVariantMap &map)
{
    value1 = map.value(QStringLiteral("value1"));
    value2 = map.value(QStringLiteral("value2"));
}

QVariantMap dataCoupleDynamic::toMap() const
{
    return {{QStringLiteral("value1"), value1}, {QStringLiteral("value2"), value2}};
}

QString dataCoupleDynamic::toJsonString() const
{
    try {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object["value1"] = toJson(value1);
        object["value2"] = toJson(value2);
        return QString::fromStdString(object.dump());
    } catch (const std::exception &) {
        return {};
    }
}

void listCoupleDynamic::add(const QVariant &value1, const QVariant &value2, bool uniqueValue1,
                            bool uniqueValue2)
{
    if (uniqueValue1 && value1Exist(value1))
        return;
    if (uniqueValue2 && value2Exist(value2))
        return;
    _items.append({value1, value2});
}

bool listCoupleDynamic::value1Exist(const QVariant &value1) const
{
    return value1.isValid() && findValue1(value1) != nullptr;
}

bool listCoupleDynamic::value2Exist(const QVariant &value2) const
{
    return findValue2(value2) != nullptr;
}

QVariant listCoupleDynamic::value2OfValue1(const QVariant &value1) const
{
    const dataCoupleDynamic *couple = findValue1(value1);
    return couple ? couple->value2 : QVariant();
}

QVariant listCoupleDynamic::value1OfValue2(const QVariant &value2) const
{
    const dataCoupleDynamic *couple = findValue2(value2);
    return couple ? couple->value1 : QVariant();
}

qsizetype listCoupleDynamic::indexOfValue2(const QVariant &value2) const
{
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (sameValue(_items.at(i).value2, value2))
            return i;
    }
    return -1;
}

const dataCoupleDynamic *listCoupleDynamic::findValue1(const QVariant &value1) const
{
    for (const dataCoupleDynamic &couple : _items) {
        if (sameValue(couple.value1, value1))
            return &couple;
    }
    return nullptr;
}

const dataCoupleDynamic *listCoupleDynamic::findValue2(const QVariant &value2) const
{
    const qsizetype index = indexOfValue2(value2);
    return index < 0 ? nullptr : &_items.at(index);
}
