/*
 * Builds SQL text for reading customers, without running any of it. The expressions name
 * [CUSTOMER] columns directly, so a query that embeds one must have that table in scope. Longer
 * descriptions are assembled from shorter ones: the inner pieces are requested without an alias,
 * and the outermost call adds one. The multi-line variants reuse the plain builders with a line
 * feed as separator and an alias of their own.
 */
#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"

#include "common/core/records/dbSql.h"

#include <QStringList>

using ComptaCustomerSql = QuarvoComptaCustomerSql;

namespace {

// The quotes are part of the result, since it is pasted into SQL as a literal. C++ turns \n into a
// real line feed before SQLite sees it; SQLite itself does not interpret backslash escapes.
QString separator(bool breakline)
{
    return breakline ? QStringLiteral("'\n'") : QStringLiteral("' - '");
}

// Civility, Name and ForeName joined by single spaces and trimmed.
QString namePart()
{
    return QStringLiteral(
        "TRIM([CUSTOMER].[Civility] || ' ' || [CUSTOMER].[Name] || ' ' || [CUSTOMER].[ForeName])");
}

// Whether the name part counts as present: Name and ForeName are not both blank.
QString namePresent()
{
    // Civility is left out of the test on purpose of the CASE below: a row holding only 'Mme' has
    // no name to show.
    return QStringLiteral("TRIM([CUSTOMER].[Name] || ' ' || [CUSTOMER].[ForeName]) <> ''");
}

} // namespace

QString ComptaCustomerSql::select()
{
    const QStringList columns{
        personNameDesc(),        personCityDesc(),
        personAddressDesc(),     personAddressMultiLinesDesc(),
        personAddressFullDesc(), personAddressFullMultiLinesDesc(),
        personFullDesc(),        personFullMultiLinesDesc(),
        itemSAPCount(),
    };
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".*, ") +
           columns.join(QStringLiteral(", "));
}

QString ComptaCustomerSql::from()
{
    return QStringLiteral(
        "FROM [CUSTOMER] LEFT JOIN [USERFILE] ON [CUSTOMER].[Id_File] = [USERFILE].[Id]");
}

QString ComptaCustomerSql::orderby()
{
    return QStringLiteral("ORDER BY [") + t + QStringLiteral("].[CompanyName], [") + t +
           QStringLiteral("].[Name]");
}

QString ComptaCustomerSql::personNameDesc(bool alias, const QString &aliasName)
{
    // The branch with both parts must come first, because the company-only test is true for those
    // rows too. 'Acme' with 'Mme Durand Anne' gives 'Acme (Mme Durand Anne)'. A NULL Name or
    // ForeName makes the presence test fail, so such a row falls back to the company alone, or to
    // '' without one.
    return QStringLiteral("(CASE WHEN [CUSTOMER].[CompanyName] <> '' AND ") + namePresent() +
           QStringLiteral(" THEN [CUSTOMER].[CompanyName] || ' (' || ") + namePart() +
           QStringLiteral(" || ')' WHEN [CUSTOMER].[CompanyName] <> '' THEN "
                          "[CUSTOMER].[CompanyName] WHEN ") +
           namePresent() + QStringLiteral(" THEN ") + namePart() + QStringLiteral(" ELSE '' END)") +
           dbSql::alias(alias, aliasName);
}

QString ComptaCustomerSql::personCityDesc(bool alias)
{
    // '75001', 'Paris' and 'France' give '75001 Paris (France)'. An empty or NULL Country takes
    // the ELSE branch and adds nothing, parentheses included.
    return QStringLiteral("TRIM([CUSTOMER].[PostCode] || ' ' || [CUSTOMER].[City] || (CASE WHEN "
                          "[CUSTOMER].[Country] <> '' THEN ' (' || [CUSTOMER].[Country] || ')' "
                          "ELSE '' END))") +
           dbSql::alias(alias, QStringLiteral("PersonCityDesc"));
}

QString ComptaCustomerSql::personAddressDesc(bool alias, const QString &aliasName, bool breakline)
{
    return QStringLiteral("TRIM([CUSTOMER].[Address1] || (CASE WHEN [CUSTOMER].[Address2] <> '' "
                          "THEN ") +
           separator(breakline) + QStringLiteral(" || [CUSTOMER].[Address2] ELSE '' END))") +
           dbSql::alias(alias, aliasName);
}

QString ComptaCustomerSql::personAddressMultiLinesDesc()
{
    return personAddressDesc(true, QStringLiteral("PersonAddressMultiLinesDesc"), true);
}

QString ComptaCustomerSql::personAddressFullDesc(bool alias, const QString &aliasName,
                                                 bool breakline)
{
    // Both pieces are built without their alias, as an "as ..." inside a concatenation would not
    // be valid SQL. The separator between them is unconditional, unlike the one before Address2.
    return personAddressDesc(false, {}, breakline) + QStringLiteral(" || ") + separator(breakline) +
           QStringLiteral(" || ") + personCityDesc(false) + dbSql::alias(alias, aliasName);
}

QString ComptaCustomerSql::personAddressFullMultiLinesDesc()
{
    return personAddressFullDesc(true, QStringLiteral("PersonAddressFullMultiLinesDesc"), true);
}

QString ComptaCustomerSql::personFullDesc(const QString &aliasName, bool breakline)
{
    // The same breakline goes down to the address, so one text never mixes the two separators.
    return personNameDesc(false) + QStringLiteral(" || ") + separator(breakline) +
           QStringLiteral(" || ") + personAddressFullDesc(false, {}, breakline) +
           dbSql::alias(true, aliasName);
}

QString ComptaCustomerSql::personFullMultiLinesDesc()
{
    return personFullDesc(QStringLiteral("PersonFullMultiLinesDesc"), true);
}

QString ComptaCustomerSql::itemSAPCount(bool alias)
{
    // A correlated sub-query, evaluated for the customer of the outer row. The test on
    // [ITEM].[SAP] also discards documents without lines, which the LEFT JOINs would otherwise
    // keep.
    return QStringLiteral(
               "COALESCE((SELECT COUNT(DISTINCT [BOOKDOCUMENTDETAIL].[Id]) FROM [BOOKDOCUMENT] "
               "LEFT JOIN [BOOKDOCUMENTDETAIL] ON [BOOKDOCUMENTDETAIL].[Id_BookDocument] = "
               "[BOOKDOCUMENT].[Id] LEFT JOIN [ITEM] ON [BOOKDOCUMENTDETAIL].[Id_Item] = "
               "[ITEM].[Id] WHERE [BOOKDOCUMENT].[Id_Ref] = [CUSTOMER].[Id] AND [ITEM].[SAP] = "
               "1), 0)") +
           dbSql::alias(alias, QStringLiteral("ItemSAPCount"));
}

// The sub-query does not depend on the outer row, unlike itemSAPCount. In SQLite, CROSS JOIN fixes
// the order of the loops: lines are read first, then the document of each is looked up by Id.
QString ComptaCustomerSql::hasHomeServiceLine()
{
    // "+" keeps SQLite off the index on Id_Item: one pass in the order of the table is cheaper
    // than looking each home-service line up through the index (most lines are).
    return QStringLiteral("[CUSTOMER].[Id] IN (SELECT [BOOKDOCUMENT].[Id_Ref] FROM "
                          "[BOOKDOCUMENTDETAIL] CROSS JOIN [BOOKDOCUMENT] ON [BOOKDOCUMENT].[Id] = "
                          "[BOOKDOCUMENTDETAIL].[Id_BookDocument] WHERE "
                          "+[BOOKDOCUMENTDETAIL].[Id_Item] IN (SELECT [ITEM].[Id] FROM [ITEM] "
                          "WHERE [ITEM].[SAP] = 1))");
}
