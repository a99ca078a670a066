#pragma once

#include "common/core/records/sqlDataSet.h"
#include "common/core/sql/sqlite.h"

#include <QHash>

// What a write of URSSAF columns into the accounting file did.
enum class QuarvoComptaWriteResult {
    written,  // the row was found and its URSSAF columns were written
    notFound, // the row is no longer found under the default conditions: nothing was written
    otherRow, // the row of that Id is not the one meant (another accounting file's): nothing
              // was written
    question, // the customer of the row is the one meant by its keys, under names that share
              // nothing with those kept: nothing was written until the user says it is
};

// The accounting connection of a data set; throws SqlError when it has none, so that an
// accounting data set never falls back to the application's own database.
SqliteConnection &quarvoComptaConnection(const std::shared_ptr<SqliteConnection> &connection);

// Base of the data sets over the accounting database. A data set reads and writes on the
// connection it is given at construction, kept for its life: one of the accounting worker's
// (AccountingReadContext), on the worker's thread. Made without one, it holds rows read
// elsewhere (setFilledRows) and gives its statements; its fill and writes throw SqlError. Rows
// are filtered in memory by the family's filterEngine.
//
// The accounting file is never altered but for the URSSAF columns of one row at a time: the
// framework's post and sqlUpdateRow are not available here (they could insert rows), and
// updateStoredRow writes the family's toMap columns onto one stored row by Id.
template <class Model> class QuarvoComptaDataSet : public sqlDataSet<Model>
{
public:
    // Without a connection.
    QuarvoComptaDataSet(const QString &name, const sqlDataSetOptions &options)
        : QuarvoComptaDataSet(name, options, nullptr)
    {
    }
    // Bound to `connection` (none: fill and writes throw SqlError).
    QuarvoComptaDataSet(const QString &name, const sqlDataSetOptions &options,
                        std::shared_ptr<SqliteConnection> connection)
        : sqlDataSet<Model>(name, options)
    {
        this->sqlitedatabase = std::move(connection);
        this->useFilterEngine = true;
    }

    // The framework's fill on the accounting connection. Throws SqlError.
    int fill(const sqlFillOptions &options = {})
    {
        fillConnection();
        return sqlDataSet<Model>::fill(options);
    }
    // The connection a fill reads (sqlFillSteps too): the accounting one. Throws SqlError.
    SqliteConnection &fillConnection() const
    {
        return quarvoComptaConnection(this->sqlitedatabase);
    }

    // The Id_File of the first row whose Id is `id`; -1 when no row has it.
    qint64 idFileFromId(qint64 id) const
    {
        for (const Model &row : this->rows()) {
            if (row.Id == id)
                return row.Id_File;
        }
        return -1;
    }
    // Every row's Id_File by Id (the first row of an Id), for realigning whole tables; look
    // ids up with value(id, -1).
    QHash<qint64, qint64> idFilesById() const
    {
        QHash<qint64, qint64> idFiles;
        idFiles.reserve(this->rows().size());
        for (const Model &row : this->rows()) {
            if (!idFiles.contains(row.Id))
                idFiles.insert(row.Id, row.Id_File);
        }
        return idFiles;
    }

    void post() = delete;
    qint64 sqlUpdateRow(Model &row) = delete;
    qint64 sqlUpdateCurrent(bool updateDate = true) = delete;

    // One UPDATE of the row whose Id is `row.Id`, setting the columns of toMap(row) (the
    // family's URSSAF columns) as bound values; every other column, Mod_Date included, is left
    // as stored. Never inserts: a row that was not read from the file (Id < 0) or a family
    // without writable columns writes nothing. Returns whether a stored row was changed.
    // Throws SqlError when SQLite fails.
    bool updateStoredRow(const Model &row)
    {
        if (row.Id < 0)
            return false;
        const RowMap map = this->toMap(row);
        if (map.isEmpty())
            return false;
        return sqlite::update(this->tableName(), map, {row.Id},
                              &quarvoComptaConnection(this->sqlitedatabase)) > 0;
    }
};
