#pragma once

#include <QString>

// The platform's number conventions. "Platform locale" is QLocale() — the system locale
// unless the program installed another default.
class Culture
{
public:
    // "," when the platform locale writes decimals with a comma; "." otherwise.
    static QString localDecimalSymbol();
};
