#pragma once

#include <QString>

// SQL pieces of the accounting customers (CUSTOMER): the select with its computed texts, also
// embedded over the joined [CUSTOMER] row by the invoice select.
//
// The description texts are SQL expressions: a NULL column that is concatenated makes the
// whole text NULL, and a NULL in a tested column fails its test. The separator is ' - ', or a
// line feed with `breakline`; only the address and city pieces are trimmed.
class QuarvoComptaCustomerSql
{
public:
    static inline const QString t = QStringLiteral("CUSTOMER");

    // "SELECT DISTINCT CUSTOMER.*", the eight descriptions and ItemSAPCount.
    static QString select();
    // CUSTOMER LEFT JOIN USERFILE on the customer's user file.
    static QString from();
    // By CompanyName, then Name.
    static QString orderby();

    // CompanyName with the name part in parentheses, or either alone.
    static QString personNameDesc(bool alias = true,
                                  const QString &aliasName = QStringLiteral("PersonNameDesc"));
    // PostCode, City and "(Country)" when there is a country; always aliased PersonCityDesc.
    static QString personCityDesc(bool alias = true);
    static QString personAddressDesc(bool alias = true,
                                     const QString &aliasName = QStringLiteral("PersonAddressDesc"),
                                     bool breakline = false);
    static QString personAddressMultiLinesDesc();
    static QString
    personAddressFullDesc(bool alias = true,
                          const QString &aliasName = QStringLiteral("PersonAddressFullDesc"),
                          bool breakline = false);
    static QString personAddressFullMultiLinesDesc();
    static QString personFullDesc(const QString &aliasName = QStringLiteral("PersonFullDesc"),
                                  bool breakline = false);
    static QString personFullMultiLinesDesc();
    // The number of the customer's lines (all its documents) whose item is a home service;
    // " as ItemSAPCount" appended when `alias`.
    static QString itemSAPCount(bool alias = true);
    // The condition "ItemSAPCount > 0" set-based: the customer is the customer of a document
    // that has a line whose item is a home service.
    static QString hasHomeServiceLine();
};
