#pragma once

#include <QString>

class AddressCity;
class AddressCountry;
class AddressType;
struct CustomerModel;
struct QuarvoComptaCustomerModel;

// The street line of the accounting program cut into what URSSAF wants apart.
struct AddressSplit
{
    QString number;   // AddressNo: the digits, points, commas and hyphens of the first word
    QString typeCode; // AddressTypeCode: the code of the street type found, else empty
    QString label;    // Address: what remains, trimmed
};

// How a new local customer is filled from an accounting customer (the registration dialog's
// prefill). Pure functions of their arguments; the reference lists are only read.
class CustomerPrefill
{
public:
    // Sets on `customer` (a blank customer) every field the accounting customer gives: link,
    // civility code, names, phone and e-mail, street line, complement, postal code and commune
    // (looked up in `cities`), country (looked up in `countries`); the texts taken whole lose
    // the blanks and line ends around them. The birth date stays the
    // blank customer's (today): no birth date is known, and the check rejects it until the
    // user enters the real one.
    static void apply(CustomerModel &customer, const QuarvoComptaCustomerModel &accounting,
                      const AddressType &streetTypes, const AddressCity &cities,
                      const AddressCountry &countries);

    // 2 (Madame) when the civility holds "madame", "mlle" or "mme" in any case, else 1.
    static qint64 civilityCode(const QString &civility);
    // The first of the two texts that, without its blanks, passes `valid`; "" when none does.
    static QString firstValid(const QString &first, const QString &second,
                              bool (*valid)(const QString &));
    // "12 rue de la Paix" → 12, the code of "Rue", "de la Paix". The number is taken from a
    // first word holding a digit; the street type is looked up by the first word, else the
    // second, when there are two words or more. A label is found when it equals the word
    // upper-cased, the labels compared upper-cased too (the list holds "Rue", "Allée").
    static AddressSplit splitAddress(const QString &address1, const AddressType &streetTypes);
    // The code of the street type labelled `word` (both upper-cased); "" when none.
    static QString streetTypeCode(const QString &word, const AddressType &streetTypes);
};
