#pragma once

#include <QString>

// Kinds of values of the attribute store. An attribute row stores its kind as the member's
// ordinal: `integer` 1, `string` 3 and `boolean` 6 are fixed, because stored attribute rows
// are found by name and ordinal.
enum class dbValueTypes {
    binary = 0,
    integer = 1,
    real = 2,
    string = 3,
    dateTime = 4,
    memo = 5,
    boolean = 6,
    color = 7,
};

// The ordinal stored in OBJECT_ATTRIBUTE.TypeOfValue.
inline int ordinal(dbValueTypes kind)
{
    return int(kind);
}

// "dbValueTypes." followed by the member's name.
QString toString(dbValueTypes kind);
