#pragma once

#include <QString>

// Kind of the last domain label character scanned: a digit makes a label Numeric, a letter,
// "-" or a non-ASCII character Alphabetic.
enum class SubdomainType { None, Alphabetic, Numeric };

// "SubdomainType." followed by the value's name.
QString toString(SubdomainType type);

// Syntax check of e-mail addresses (form only, nothing is looked up). The local part is a
// dot-atom or a string between apostrophes; the domain has two or more labels and must not
// end with a digit, or is an IPv4 or IPv6 address literal in brackets. Addresses holding an
// accented letter of the accent table, and addresses of 255 characters or more, are refused.
// Each call keeps its own scan state, so calls may run on several threads at once.
class EmailValidator
{
public:
    static bool validate(const QString &email);
};
