#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace kit {

// The text form of an enumeration value: "<type>.<value name>"; the type name alone followed
// by the position when the value has no name.
template <typename E>
QString enumTextFrom(const char *typeName, E value,
                     std::initializer_list<std::pair<E, const char *>> names)
{
    for (const auto &[v, name] : names) {
        if (v == value)
            return QString::fromLatin1(typeName) + u'.' + QString::fromLatin1(name);
    }
    return QString::fromLatin1(typeName) + u'.' + QString::number(static_cast<int>(value));
}

// Whether the text form of `value` contains `word` (the style tests of the controls).
template <typename E> bool nameHas(E value, const char *word)
{
    return enumText(value).contains(QLatin1String(word));
}

} // namespace kit
