#pragma once

#include "common/core/records/sqlCommand.h"

#include <QString>

// SQL pieces of the program's CUSTOMER table.
class CustomerSql
{
public:
    static inline const QString t = QStringLiteral("CUSTOMER");

    // "SELECT DISTINCT CUSTOMER.*"
    static QString select();
    // "FROM [CUSTOMER]"
    static QString from();
    // By LastName, then FirstName.
    static QString orderby();
    // "[CUSTOMER].[Deleted]=0": the default condition of every selection.
    static QString notDeleted();
    // The selection of the data set and of the look-ups: these pieces, the not-deleted default
    // condition, "GROUP BY [CUSTOMER].[Id]" when `grouped`.
    static sqlCommand command(bool grouped);
};
