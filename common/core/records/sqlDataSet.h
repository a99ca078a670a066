#pragma once

#include "common/core/records/RowList.h"
#include "common/core/records/sqlDataSetBase.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QHash>
#include <QSet>

#include <nlohmann/json.hpp>

#include <concepts>
#include <utility>
#include <vector>

// A row model the base data set can work with: it reads and writes `Id`, sets `ModDate` when
// the model has one, and needs `state` (sqlDataSetModel) only for post and rowsFromState.
template <class Model>
concept sqlRowModel = std::convertible_to<decltype(std::declval<Model &>().Id), qint64>;

template <class Model>
concept sqlStatefulModel = sqlRowModel<Model> && std::derived_from<Model, sqlDataSetModel>;

// Base of every table-backed row list: rows with a current row, loaded by `fill` with the
// SELECT the family builds, filtered in memory, written back by `post` (rows marked insert
// or update, one transaction) or one at a time by `sqlUpdateCurrent`/`sqlUpdateRow`.
//
// A family derives from sqlDataSet<ItsModel>, passes the lower-case table name and its
// options to this constructor, and overrides getCommand (and filterEngine when it filters in
// memory, setting `useFilterEngine`). fromMap and toMap default to the model's descriptor
// table. Rows are read one at a time: fill and _getListAsync hand each result row to fromMap
// as it is stepped, so a large table never holds all its row maps at once.
//
// Ownership: the data set owns its rows. addRow stores a copy; datarow, rowOfIndex, rowOfId
// and rowsFromState hand out the data set's own row objects, which callers change in place
// and then save. After `fill` of a family that filters in memory, rows() and unfilteredRows()
// are one list (clear() empties both) until filterExec() gives rows() a list of its own;
// filtered lists share their row objects with the unfiltered one.
//
// Errors: fill, post, sqlUpdateCurrent, sqlUpdateRow and keyGuidList loading throw SqlError.
// The look-ups never fail: they give nullptr or -1.
template <class Model> class sqlDataSet : public sqlDataSetBase
{
    static_assert(sqlRowModel<Model>, "a row model has an integer Id");

public:
    sqlDataSet(const QString &name, const sqlDataSetOptions &options = {});

    // --- What a family overrides -----------------------------------------------------------

    // The complete SELECT; the base gives "" (a data set that is never filled).
    virtual QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                               bool tableOnly);
    // One model per row map, in order.
    virtual Model fromMap(const RowMap &map);
    virtual RowMap toMap(const Model &model, bool addId = false, bool calcColumns = false);
    // The rows of `rows` that pass the family's in-memory filter, in order, sharing the rows.
    virtual RowList<Model> filterEngine(const RowList<Model> &rows);

    // Backup hooks: the JSON array name (default `dataSetName`), the columns written as GUIDs
    // (default none), a blank row that the export leaves out (default: sqlModelHelper), and
    // the writing of one restored row (default: nothing). `synchronization` should not
    // throw; if it does, the import stops there.
    virtual QString jsonName() const { return dataSetName; }
    virtual std::vector<sqlJsonLink> jsonLinks() const { return {}; }
    virtual bool isBlank(const Model &row) const;
    virtual void synchronization(Model &row) { Q_UNUSED(row); }
    // Why a backup element (a JSON object, as read from the backup) cannot be restored: the
    // import leaves it out, counts it as skipped and writes a diagnostic line. "" (the
    // default) when it can.
    virtual QString notRestorable(const nlohmann::ordered_json &element) const
    {
        Q_UNUSED(element);
        return {};
    }
    // The row map of a backup element to restore: by default its members, with the `links`
    // columns' GUIDs turned into ids (guidsToIds).
    virtual RowMap restoredMap(const nlohmann::ordered_json &element,
                               const std::vector<sqlJsonLink> &links) const
    {
        RowMap map = RowMap::fromJson(element);
        guidsToIds(map, links);
        return map;
    }
    // The object that toJson writes for one row: by default toMap(row) with the `links`
    // columns as GUIDs. A family whose backup form differs from its stored form (other
    // columns replaced by GUIDs, text forms of missing values) overrides it.
    virtual RowMap toJsonRow(const Model &row, const std::vector<sqlJsonLink> &links);

    // --- Rows ------------------------------------------------------------------------------

    RowList<Model> &rows() { return *_rows; }
    const RowList<Model> &rows() const { return *_rows; }
    const RowList<Model> &unfilteredRows() const { return *_unfilteredRows; }
    void setRows(RowList<Model> rows);
    // Takes `rows` as fill() leaves the rows it read (read elsewhere, by a reader off the
    // interface thread): rows() and, for a family that filters in memory, unfilteredRows(),
    // which filterExec() filters.
    void setFilledRows(RowList<Model> rows);

    // Loads the rows (the `filter` field itself is kept); returns their number. currentIndex
    // is not changed. Throws SqlError.
    int fill(const sqlFillOptions &options = {});
    // Runs `sql` with `arguments` bound on the data set's connection; rows through fromMap.
    RowList<Model> _getListAsync(const QString &sql, const QVariantList &arguments = {});
    // One model per row map, in order, through fromMap.
    RowList<Model> fromListMap(const QList<RowMap> &maps);
    // rows() becomes filterEngine(unfilteredRows()) when the family filters in memory and
    // unfilteredRows() is not empty; otherwise nothing changes.
    void filterExec();
    // rows() becomes `filtered`: what filterExec() gives, computed elsewhere (a search run off
    // the interface thread over a copy of unfilteredRows(), which shares its row objects).
    void setFilteredRows(RowList<Model> filtered);
    // rows() becomes what filterExec() would give when, since the last filtering, only the rows
    // of `ids` changed: the others keep whether they show, and only those are judged again (a
    // walk of the lists without the filter: a sync writing ten requests at a time pays for
    // those ten). Falls back on filterExec() when rows() is not a filtering of
    // unfilteredRows().
    void filterRowsAgain(const QSet<qint64> &ids);
    // Whether the in-memory filter keeps `row` (always, for a family without one): a caller
    // that changed a few rows knows whether filterExec() would show other rows.
    bool passesFilter(const Model &row);
    // Puts a copy of each row of `rows` among the rows, at the first place whose row `before`
    // says it comes before (the lists being in that order): in the unfiltered copy, and in the
    // shown rows when the filter keeps it. For rows read since that the lists did not hold; the
    // index by Id stays current.
    template <class Before> void insertRowsInOrder(const RowList<Model> &rows, Before before);
    // Appends a copy (fromMap(toMap(model, true, true)), state none), makes it current and
    // returns its index.
    int addRow(const Model &model);
    // The rows in `state`, in order, sharing the data set's row objects.
    RowList<Model> rowsFromState(sqlDataSetStates state);
    // Writes the rows marked update, then those marked insert, in one exclusive transaction.
    // After the commit they are marked none (inserted rows keep their negative Id). When it
    // fails nothing is stored, the marks stay, and SqlError is thrown. No marked row: nothing
    // is run. Called while the connection is in a transaction (a caller's SqliteTransaction),
    // the batch becomes part of it and is committed or rolled back with it.
    void post();
    // Saves the current row: inserts it when its Id is negative (the row takes the new key),
    // else sets ModDate (when `updateDate`) and updates it. Returns the row's Id. Throws
    // SqlError, also when there is no current row.
    qint64 sqlUpdateCurrent(bool updateDate = true);
    // Saves `row` the same way, ModDate always set on an update.
    qint64 sqlUpdateRow(Model &row);
    void clear()
    {
        _rows->clear();
        ++_listsVersion;
    }
    // Takes the rows whose |Id| is `id` out of the shown rows and out of the unfiltered copy
    // (a row deleted from its table: it shows under no filter until the next fill). Nothing is
    // written. Returns the number of rows taken out of the shown rows.
    int removeRowsOfId(qint64 id);
    // The same for every id of `ids` at once, in one pass over each list.
    int removeRowsOfIds(const QSet<qint64> &ids);

    int length() const { return _rows->size(); }
    bool isEmpty() const { return _rows->isEmpty(); }
    bool isNotEmpty() const { return !_rows->isEmpty(); }

    // --- Look-ups ----------------------------------------------------------------------------

    // The row at currentIndex; nullptr outside the rows.
    Model *datarow() { return rowOfIndex(currentIndex); }
    // Replaces the row at currentIndex; nothing outside the rows.
    void setDatarow(const Model &row);
    Model *rowOfIndex(int index);
    // Index of the first row whose Id (its absolute value with `abs`) equals `id`; -1 if none.
    int indexOfId(qint64 id, bool abs = true) const;
    Model *rowOfId(qint64 id);
    // The row object whose |Id| is `id`, shown or left out by the filter; nullptr if none.
    // Looked up in an index by Id, made again by the first look-up after the lists were
    // replaced or grew, or a row's Id was set by a save: a caller following many written rows
    // pays for each row, not for the list.
    Model *anyRowOfId(qint64 id);
    // |Id| of the row at `index`; -1 outside the rows.
    qint64 idOfIndex(int index) const;
    // Id of the first/last row as stored (sign kept); -1 without rows.
    qint64 getFirstId() const;
    qint64 getLastId() const;
    // Index of `id` (an unknown id counts as -1) plus/minus `step`, kept within the rows;
    // -1 without rows.
    int nextIndexOfId(qint64 id, int step) const;
    int priorIndexOfId(qint64 id, int step) const;
    qint64 nextId(qint64 id, int step = 1) const;
    qint64 priorId(qint64 id, int step = 1) const;

    // --- JSON backup ---------------------------------------------------------------------

    // `"<jsonName>": [row, row]`: each row's toJsonRow (by default its map without Id, links
    // as GUIDs, a link without a known GUID keeping its number), blank rows left out;
    // onProgress told the rows done after each row, blank ones included.
    sqlJsonExport toJson();
    // The same export in slices, for callers that give control back between them: appends
    // to `texts` the texts of rows [from, to) as toJson writes them (blank rows left out),
    // onProgress told `from` plus the rows done after each row. False when a row failed: the
    // texts of the rows before it are kept and the error is printed.
    bool appendJsonRows(int from, int to, QStringList &texts);
    // `"<jsonName>": [texts joined by ", "]`: the member that toJson gives for these texts.
    QString jsonMemberOf(const QStringList &texts) const { return jsonMember(jsonName(), texts); }
    // Empties the rows, then for each object of the array: GUIDs of the links back to local
    // ids (-1 when unknown), fromMap, synchronization, append, onProgress (told the elements
    // done). An element that notRestorable refuses is skipped (counted in `skipped`, not in
    // `count`). Stops at the first element that fails (not an object, nested deeper than
    // JsonDepth::limit, a throwing hook). A null `list` reads nothing.
    sqlJsonImport fromJson(const nlohmann::ordered_json &list);

private:
    qint64 save(Model &row, bool updateDate);
    bool idIndexIsCurrent() const;
    void makeIdIndex();

    std::shared_ptr<RowList<Model>> _rows = std::make_shared<RowList<Model>>();
    std::shared_ptr<RowList<Model>> _unfilteredRows = std::make_shared<RowList<Model>>();

    // anyRowOfId's index: the row objects of both lists by |Id| (the unfiltered copy's first),
    // with the version and sizes of the lists it was made from.
    struct IdIndex
    {
        QHash<qint64, Model *> rows;
        int shownSize = -1;
        int unfilteredSize = -1;
        // Every shown row is one of the unfiltered copy's: a filtering keeps the index true.
        bool shownAmongUnfiltered = false;
        quint64 listsVersion = 0;
    };
    IdIndex _idIndex;
    // Counts the replacements of the lists, the rows added and the Ids set by a save.
    quint64 _listsVersion = 1;
};

#include "common/core/records/sqlDataSetImpl.h"
