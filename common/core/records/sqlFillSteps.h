#pragma once

#include "common/core/records/RowList.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlRowSteps.h"
#include "common/core/sql/sqlite.h"

#include <optional>
#include <type_traits>
#include <utility>

// The fill() of a data set (all its rows, its `filter` kept) read a few rows at a time, for
// long reads on the interface thread that give control back between steps. Until the last
// step the data set keeps its previous rows; then it has what fill() would have given it: its
// rows and, when asked, the id and GUID pairs of its table (read in steps too).
template <class DataSet> class sqlFillSteps
{
    using Model = std::decay_t<decltype(std::declval<DataSet &>().fromMap(RowMap()))>;

public:
    // Prepares the data set's select. Throws SqlError.
    sqlFillSteps(DataSet &set, bool createKeyGuidList)
        : _set(set)
        , _createKeyGuidList(createKeyGuidList)
    {
        _rowsRead.emplace(connection(),
                          set.getCommand(set.defaultFilters, set.filter, set.orderBy,
                                         set.tableOnly),
                          set.commandArguments());
    }

    // Reads at most `rows` more rows, or pairs once the rows are read; false when the fill is
    // complete. Throws SqlError.
    bool step(int rows)
    {
        if (_rowsRead) {
            if (_rowsRead->read(rows, [this](const RowMap &map) { _rows.append(_set.fromMap(map)); }))
                return true;
            _rowsRead.reset();
            _set.setFilledRows(std::move(_rows));
            if (!_createKeyGuidList)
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
            _set.keyGuidList.setItems(std::move(_keys));
        }
        return false;
    }

private:
    // The data set's connection; a family that must never fall back to the main database
    // names its own (fillConnection).
    SqliteConnection &connection() const
    {
        if constexpr (requires { _set.fillConnection(); })
            return _set.fillConnection();
        else
            return sqlite::connection(_set.sqlitedatabase.get());
    }

    DataSet &_set;
    bool _createKeyGuidList;
    std::optional<sqlRowSteps> _rowsRead;
    std::optional<sqlRowSteps> _keysRead;
    RowList<Model> _rows;
    QList<linkPrimaryKeyGuid> _keys;
};
