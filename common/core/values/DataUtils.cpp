#include "common/core/values/DataUtils.h"

#include "common/core/values/DateText.h"
#include "common/core/values/Validator.h"
#include "common/core/values/VariantKinds.h"

namespace {

using VariantKinds::isInteger;
using VariantKinds::isReal;
using VariantKinds::isText;

QString withPoints(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

QString DataUtils::checkString(const QVariant &value)
{
    return isText(value) ? value.toString() : QString();
}

qint64 DataUtils::checkInt(const QVariant &value, qint64 defaultValue)
{
    if (isInteger(value))
        return value.toLongLong();
    if (isText(value))
        return Validator::intFromString(value.toString(), defaultValue);
    return defaultValue;
}

double DataUtils::checkDouble(const QVariant &value, double defaultValue)
{
    if (isReal(value) || isInteger(value))
        return value.toDouble();
    if (isText(value))
        return Validator::doubleFromString(withPoints(value.toString()), defaultValue);
    return defaultValue;
}

double DataUtils::checkNum(const QVariant &value)
{
    if (isReal(value) || isInteger(value))
        return value.toDouble();
    if (isText(value))
        return Validator::doubleFromString(withPoints(value.toString()), 0);
    return -1;
}

bool DataUtils::checkBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isInteger(value))
        return value.toLongLong() == 1;
    if (isText(value))
        return Validator::boolFromString(value.toString());
    return false;
}

QDateTime DataUtils::checkDate(const QVariant &value, const std::optional<QDateTime> &defaultValue)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (isText(value)) {
        if (auto date = DateText::read(value.toString()))
            return *date;
    }
    // Asking the clock only when needed keeps the common path free of a local-time lookup.
    return defaultValue ? *defaultValue : QDateTime::currentDateTime();
}
