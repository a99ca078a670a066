#pragma once

#include <QString>

// Small text helpers used as "getters" of any text.
class StringExtension
{
public:
    // " AND " after a non-empty condition text, else the empty text (joins WHERE conditions).
    static QString sqlAndIfEmpty(const QString &text);
    // The trimmed text is not empty and made only of the digits 0 to 9.
    static bool isNumeric(const QString &text);
    static bool notNumeric(const QString &text) { return !isNumeric(text); }
    // The trimmed text holds one of the 53 accented letters of Strings::containsAccents.
    static bool containsAccents(const QString &text);
    // The text without any carriage return (code 13).
    static QString removeChar13(const QString &text);
};
