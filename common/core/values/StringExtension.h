#pragma once

#include <QString>

// Small text helpers used as "getters" of any text.
class StringExtension
{
public:
    // " AND " after a non-empty condition text, else the empty text (joins WHERE conditions).
    static QString sqlAndIfEmpty(const QString &text);
    static bool isNumeric(const QString &text);
    static bool notNumeric(const QString &text) { return !isNumeric(text); }
    static bool containsAccents(const QString &text);
    static QString removeChar13(const QString &text);
};
