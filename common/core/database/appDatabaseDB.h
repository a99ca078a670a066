#pragma once

#include "common/core/database/appDatabaseModel.h"

#include <QList>
#include <QString>

// Queries of the identity row, on the main database. Every operation but getIdKey throws
// SqlError when SQLite fails (a missing DATABASE table included).
class appDatabaseDB
{
public:
    // Every row of DATABASE, in the order SQLite returns them; empty when there is none.
    static QList<appDatabaseModel> getListAsync();
    // The first row, or a blank model.
    static appDatabaseModel getAsync();
    // Creates the identity row when the table has none.
    static void check();
    // Inserts an identity row: both dates now (database clock, local time), a new GUID.
    static void addRow();
    // The GUID of this database, creating the identity row first when there is none; stable
    // across calls and runs. "" when anything fails.
    static QString getIdKey();
    // Writes the model's IdKey, AddDate and ModDate into row 1 (the model's Id becomes 1);
    // returns the number of rows changed (0 when there is no row 1). A date the model does
    // not have is stored as NULL.
    static int updateAsync(appDatabaseModel &model);
};
