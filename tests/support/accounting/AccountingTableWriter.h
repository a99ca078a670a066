#pragma once

// Inserts rows into one accounting table, filling every unset column with its default
// (internal to the fixture builder).

#include "tests/support/accounting/AccountingDrafts.h"
#include "tests/support/accounting/AccountingSqlite.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// What the defaults need to know about the rows inserted so far.
struct AccountingBookkeeping
{
    qint64 defaultUserFile = -1;
    qint64 maxLifeCycle = 0;
    qint64 maxDocumentNo = 0;
    QHash<qint64, qint64> documentFile;
    QHash<qint64, qint64> journalFile;
    QHash<qint64, qint64> lastPosition;
    // Gives the default user file, adding one when there is none yet.
    std::function<qint64()> ensureDefaultUserFile;
};

class AccountingTableWriter
{
public:
    // Reads the table's columns from the open file and prepares its INSERT statement.
    AccountingTableWriter(sqlite3 *db, const QString &table);

    // Inserts one row and updates `book`; returns the new Id.
    qint64 insert(const AccountingColumns &values, AccountingBookkeeping &book);

private:
    enum class Default {
        Fixed,
        NewGuid,
        Stamp,
        DefaultFile,
        FileOfDocument,
        FileOfJournal,
        NewLifeCycle,
        NextDocumentNo,
        DocumentRef,
        NextPosition
    };
    struct Column
    {
        QString name;
        Default kind = Default::Fixed;
        AccountingSqlValue fixed;
    };

    // Positions of the columns that the dependent defaults and the bookkeeping read; -1
    // when the table has no such column.
    struct Links
    {
        int file = -1;
        int parent = -1;
        int lifeCycle = -1;
        int number = -1;
        int type = -1;
        int position = -1;
        int deleteFlag = -1;
        int deletedFlag = -1;
    };

    int indexOf(const QString &name) const;
    AccountingSqlValue dependentDefault(const Column &column,
                                        const std::vector<AccountingSqlValue> &row,
                                        AccountingBookkeeping &book) const;
    void remember(qint64 id, const std::vector<AccountingSqlValue> &row,
                  AccountingBookkeeping &book) const;

    sqlite3 *_db;
    QString _table;
    std::vector<Column> _columns;
    QHash<QString, int> _index; // declared and lower-cased column names to positions
    Links _links;
    AccountingStatement _insert;
};
