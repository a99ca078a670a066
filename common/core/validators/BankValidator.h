#pragma once

#include <QString>

// Form checks of bank identifiers (no check digits are verified; no spaces allowed).
class BankValidator
{
public:
    // Two letters, two digits, four letters or digits, seven digits, then at most 16 letters
    // or digits (15 to 31 characters).
    static bool validateIBAN(const QString &text);
    // Six letters, two letters or digits, optionally three more (8 or 11 characters).
    static bool validateBIC(const QString &text);
};
