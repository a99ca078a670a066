#pragma once

#include <QString>

// French company numbers: SIRET (SIREN and establishment code, 14 characters) and the NOVA
// number of the home-services register (9 characters). Lengths only; spaces do not count.
class business
{
public:
    static bool isValidNumSIRET(const QString &text);
    static bool isValidNumNova(const QString &text);
    // "siren nic" when the SIREN has at least 9 characters and the establishment code at
    // least 4 (spaces not counted); else `fallback`.
    static QString getSIRET(const QString &siren, const QString &nic, const QString &fallback);
};
