#pragma once

#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/sql/RowMap.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SqliteConnection;

// Construction options of a data set (C++ designated initialisers give the named options):
//     CustomerDataSet customers({.defaultFilters = false, .tableOnly = true});
struct sqlDataSetOptions
{
    bool defaultFilters = true;               // include the family's default conditions
    std::function<void(int)> onProgress = {}; // told the running row count by toJson/fromJson
    bool orderBy = true;                      // append the family's ORDER BY
    bool tableOnly = false;                   // whole rows of the table alone, no joins
};

struct sqlFillOptions
{
    qint64 id = -1;                 // load only the row with this Id
    bool createKeyGuidList = false; // also load keyGuidList from the table
};

// Result of a JSON export: the member text `"name": [row, row]`. An export that stopped on an
// error keeps the rows built until then and is never `complete`.
struct sqlJsonExport
{
    QString text;
    bool complete = true;
};

// Result of a JSON import: the rows restored, the elements left out because their family
// cannot restore them (see sqlDataSet::notRestorable), and whether every element was read;
// when not, what stopped it (an SqlError when the database refused the row's write).
struct sqlJsonImport
{
    int count = 0;
    int skipped = 0;
    bool complete = true;
    std::exception_ptr failure;
};

// A column holding the local id of a row of another table: written as that row's GUID in
// JSON, turned back into a local id on import.
struct sqlJsonLink
{
    QString column;
    const linkPrimaryKeyGuidList *keys = nullptr;
};

// What every data set has regardless of its row model: the fields that callers set and the
// statements that do not depend on the model. See sqlDataSet for the contracts.
class sqlDataSetBase
{
public:
    sqlDataSetBase(const QString &name, const sqlDataSetOptions &options);
    virtual ~sqlDataSetBase();

    sqlDataSetBase(const sqlDataSetBase &) = delete;
    sqlDataSetBase &operator=(const sqlDataSetBase &) = delete;

    // `dataSetName` upper-cased: the table of every statement.
    QString tableName() const { return dataSetName.toUpper(); }

    QString dataSetName;
    // The connection to work on; none means the main database sqlite::database.
    std::shared_ptr<SqliteConnection> sqlitedatabase;
    int currentIndex = 0;
    bool useFilterEngine = false;
    // Extra WHERE condition handed to getCommand; every outside value in it is a "?" whose
    // value is in `filterArguments`, in order.
    QString filter;
    QVariantList filterArguments;
    // The values of every "?" of getCommand's text, in order: `filterArguments` by default. A
    // family whose getCommand adds placeholders of its own puts their values in place here.
    virtual QVariantList commandArguments() const { return filterArguments; }
    bool defaultFilters;
    bool tableOnly;
    bool orderBy;
    linkPrimaryKeyGuidList keyGuidList;
    std::function<void(int)> onProgress;

protected:
    SqliteConnection &connection() const;
    // `filter`, joined by " AND " with "[<table>].[Id] = <id>" when `id` is not -1.
    QString fillCondition(qint64 id) const;
    // Runs `sql` with `arguments` bound on the data set's connection, handing each row to
    // `onRow` as it is stepped.
    void queryRows(const QString &sql, const QVariantList &arguments,
                   const std::function<void(const RowMap &)> &onRow) const;

    // Runs the updates ("Id = ?" with the id) then the inserts in one exclusive transaction,
    // each with ON CONFLICT ROLLBACK; inside a transaction the caller opened, in a savepoint
    // of it instead. Throws SqlError; nothing of the batch is stored then.
    void writeBatch(const std::vector<std::pair<RowMap, qint64>> &updates,
                    const std::vector<RowMap> &inserts);
    // Inserts `map` and returns the new key (same connection's last rowid).
    qint64 insertMap(const RowMap &map);
    void updateMap(const RowMap &map, qint64 id);
    [[noreturn]] static void throwNoCurrentRow();

    static void idsToGuids(RowMap &map, const std::vector<sqlJsonLink> &links);
    static void guidsToIds(RowMap &map, const std::vector<sqlJsonLink> &links);
    // `"name": [row, row]`
    static QString jsonMember(const QString &name, const QStringList &rows);
    void reportProgress(int count) const;
    static void warn(const char *operation, const std::exception &error);
    // The diagnostic line of a backup element left out of a restore.
    void warnSkipped(int element, const QString &reason) const;
};
