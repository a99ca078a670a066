#pragma once

#include "common/core/records/RowList.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlRowSteps.h"
#include "common/core/sql/sqlite.h"

#include <QStringList>

#include <optional>
#include <type_traits>
#include <utility>

// The select of a data set's fill(), its `filter` kept.
template <class DataSet> QString sqlFillSelect(DataSet &set)
{
    return set.getCommand(set.defaultFilters, set.filter, set.orderBy, set.tableOnly);
}

// The connection a data set's fill() reads; a family that must never fall back to the main
// database names its own (fillConnection).
template <class DataSet> SqliteConnection &sqlFillConnection(DataSet &set)
{
    if constexpr (requires { set.fillConnection(); })
        return set.fillConnection();
    else
        return sqlite::connection(set.sqlitedatabase.get());
}

// The fill() of a data set (all its rows, its `filter` kept) read a few rows at a time, for
// long reads on the interface thread that give control back between steps. Until the last
// step the data set keeps its previous rows; then it has what fill() would have given it: its
// rows and, when asked, the id and GUID pairs of its table (read in steps too).
template <class DataSet> class sqlFillSteps
{
    using Model = std::decay_t<decltype(std::declval<DataSet &>().fromMap(RowMap()))>;

public:
    // What becomes of the table's id and GUID pairs.
    enum class KeyPairs {
        none,
        // Read after the rows and set as the data set's keyGuidList by the last step.
        intoDataSet,
        // Read after the rows and kept for takeKeyPairs(): the caller makes the list (its
        // look-ups take long to build for a large table, so it may build them elsewhere).
        kept,
    };

    // Prepares the data set's select. With `columns`, the rows are the same but only those
    // columns are read (the others keep the model's defaults), for a caller that needs no
    // more of a large table. Throws SqlError.
    sqlFillSteps(DataSet &set, bool createKeyGuidList, const QStringList &columns = {})
        : sqlFillSteps(set, createKeyGuidList ? KeyPairs::intoDataSet : KeyPairs::none, columns)
    {
    }
    sqlFillSteps(DataSet &set, KeyPairs keyPairs, const QStringList &columns = {})
        : _set(set)
        , _keyPairs(keyPairs)
    {
        QString select = sqlFillSelect(set);
        if (!columns.isEmpty())
            select = QStringLiteral("SELECT [") + columns.join(QStringLiteral("], [")) +
                     QStringLiteral("] FROM (") + select + u')';
        _rowsRead.emplace(connection(), select, set.commandArguments());
    }

    // Reads at most `rows` more rows, or pairs once the rows are read; false when the fill is
    // complete. Throws SqlError.
    bool step(int rows)
    {
        if (_rowsRead) {
            if (_rowsRead->read(rows,
                                [this](const RowMap &map) { _rows.append(_set.fromMap(map)); }))
                return true;
            _rowsRead.reset();
            _set.setFilledRows(std::move(_rows));
            if (_keyPairs == KeyPairs::none)
                return false;
            _keysRead.emplace(connection(),
                              linkPrimaryKeyGuidList::loadStatement(_set.tableName()));
            return true;
        }
        if (_keysRead) {
            if (_keysRead->read(rows, [this](const RowMap &map) {
                    _keys.append(linkPrimaryKeyGuid::fromMap(map));
                }))
                return true;
            _keysRead.reset();
            if (_keyPairs == KeyPairs::intoDataSet)
                _set.keyGuidList.setItems(std::move(_keys));
        }
        return false;
    }

    // The pairs read (KeyPairs::kept), once step() has returned false.
    QList<linkPrimaryKeyGuid> takeKeyPairs() { return std::move(_keys); }

private:
    SqliteConnection &connection() const { return sqlFillConnection(_set); }

    DataSet &_set;
    KeyPairs _keyPairs;
    std::optional<sqlRowSteps> _rowsRead;
    std::optional<sqlRowSteps> _keysRead;
    RowList<Model> _rows;
    QList<linkPrimaryKeyGuid> _keys;
};
