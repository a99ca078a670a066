#pragma once

#include <QVariant>

// What kind of value a QVariant holds, as the lenient readers and list couples see it: any
// signed or unsigned integer type counts as an integer, float and double as a real.
namespace VariantKinds {

inline bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool isReal(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

inline bool isNumber(const QVariant &value)
{
    return isInteger(value) || isReal(value);
}

inline bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace VariantKinds
