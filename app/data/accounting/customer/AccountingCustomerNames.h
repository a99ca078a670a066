#pragma once

#include <QString>

// The names of an accounting customer: a person's (family and first names) and a company's.
struct AccountingCustomerNames
{
    QString family;
    QString fore;
    QString company;

    // Whether it names a person: a family or a first name.
    bool namesPerson() const;
    // Whether it names anything at all.
    bool isEmpty() const;

    // Whether `a` and `b` plainly name two customers, a person's name corrected in the
    // accounting program set aside: two people without a family name in common nor a first
    // name in common, each a whole word in its own role (particles, articles and single
    // letters are no names; case, accents and apostrophes aside), whose family names also
    // differ written in one piece with or without their particles ("De La Fontaine" is
    // "Delafontaine" and "Fontaine", "N'Diaye" is "NDIAYE"; "Martin" is not "Martinez"), a
    // person and a company, or two companies without a whole word in common but their legal
    // forms. Nothing known on one side contradicts nothing.
    static bool differWholly(const AccountingCustomerNames &a, const AccountingCustomerNames &b);
    // "Family First" (the company's name when it names no person), for the user.
    QString shown() const;
};
