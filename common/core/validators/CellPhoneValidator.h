#pragma once

#include <QString>

// French mobile numbers as typed, without spaces or separators.
class CellPhoneValidator
{
public:
    // "0" or "+33", then 6 or 7, then eight digits.
    static bool validate(const QString &text);
};
