#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class SqliteConnection;

// One column of a table rewritten from another column of the same row: the realignment of a
// store's links to another database's rows (user files, GUIDs) before a backup.
struct sqlRelink
{
    QString table;
    // The column read (a link to another table's row).
    QString source;
    // The column written.
    QString target;
    // Also set ModDate to the current local time on the rows whose target changes.
    bool stampModDate = false;

    // For every row (soft-deleted ones too): target := value(source, target). Only the rows
    // where it changes are written, by Id (one statement prepared once), with the stamp; all in
    // one transaction (a savepoint of the caller's). Returns the number of rows of the table.
    // Throws SqlError: nothing is changed then.
    int run(const std::function<QVariant(const QVariant &source, const QVariant &target)> &value,
            SqliteConnection *connection = nullptr) const;
};
