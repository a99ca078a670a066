#pragma once

// Member definitions of sqlDataSet<Model>; included by sqlDataSet.h only.

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

template <class Model>
sqlDataSet<Model>::sqlDataSet(const QString &name, const sqlDataSetOptions &options)
    : sqlDataSetBase(name, options)
{
}

template <class Model> QString sqlDataSet<Model>::getCommand(bool, const QString &, bool, bool)
{
    return {};
}

template <class Model> RowList<Model> sqlDataSet<Model>::fromListMap(const QList<RowMap> &maps)
{
    RowList<Model> list;
    list.reserve(int(maps.size()));
    for (const RowMap &map : maps)
        list.append(fromMap(map));
    return list;
}

template <class Model> Model sqlDataSet<Model>::fromMap(const RowMap &map)
{
    if constexpr (sqlDescribedModel<Model>)
        return sqlModelHelper<Model>::fromMap(map);
    else
        return Model{};
}

template <class Model>
RowMap sqlDataSet<Model>::toMap(const Model &model, bool addId, bool calcColumns)
{
    if constexpr (sqlDescribedModel<Model>)
        return sqlModelHelper<Model>::toMap(model, addId, calcColumns);
    else
        return {};
}

template <class Model> RowList<Model> sqlDataSet<Model>::filterEngine(const RowList<Model> &rows)
{
    return rows;
}

template <class Model> bool sqlDataSet<Model>::isBlank(const Model &row) const
{
    if constexpr (sqlDescribedModel<Model>)
        return sqlModelHelper<Model>::isBlank(row);
    else
        return false;
}

template <class Model>
RowMap sqlDataSet<Model>::toJsonRow(const Model &row, const std::vector<sqlJsonLink> &links)
{
    RowMap map = toMap(row);
    idsToGuids(map, links);
    return map;
}

template <class Model> void sqlDataSet<Model>::setRows(RowList<Model> rows)
{
    _rows = std::make_shared<RowList<Model>>(std::move(rows));
    ++_listsVersion;
}

template <class Model> void sqlDataSet<Model>::setFilledRows(RowList<Model> rows)
{
    _rows = std::make_shared<RowList<Model>>(std::move(rows));
    if (useFilterEngine)
        _unfilteredRows = _rows;
    ++_listsVersion;
}

template <class Model> int sqlDataSet<Model>::fill(const sqlFillOptions &options)
{
    const QString sql = getCommand(defaultFilters, fillCondition(options.id), orderBy, tableOnly);
    _rows = std::make_shared<RowList<Model>>(_getListAsync(sql, commandArguments()));
    if (useFilterEngine)
        _unfilteredRows = _rows;
    ++_listsVersion;
    if (options.createKeyGuidList)
        keyGuidList.load(tableName(), &connection());
    return _rows->size();
}

template <class Model>
RowList<Model> sqlDataSet<Model>::_getListAsync(const QString &sql, const QVariantList &arguments)
{
    RowList<Model> list;
    queryRows(sql, arguments, [&](const RowMap &map) { list.append(fromMap(map)); });
    return list;
}

template <class Model> void sqlDataSet<Model>::filterExec()
{
    if (!useFilterEngine || _unfilteredRows->isEmpty())
        return;
    setFilteredRows(filterEngine(*_unfilteredRows));
}

template <class Model> void sqlDataSet<Model>::setFilteredRows(RowList<Model> filtered)
{
    const bool indexed = idIndexIsCurrent() && _idIndex.shownAmongUnfiltered;
    _rows = std::make_shared<RowList<Model>>(std::move(filtered));
    ++_listsVersion;
    // The filtered rows are the unfiltered copy's objects, all indexed already.
    if (indexed) {
        _idIndex.listsVersion = _listsVersion;
        _idIndex.shownSize = _rows->size();
    }
}

template <class Model> void sqlDataSet<Model>::filterRowsAgain(const QSet<qint64> &ids)
{
    if (!useFilterEngine || _unfilteredRows->isEmpty())
        return;
    if (_rows == _unfilteredRows) {
        filterExec();
        return;
    }
    QSet<const Model *> judged;
    for (const qint64 id : ids) {
        if (const Model *row = anyRowOfId(id))
            judged.insert(row);
    }
    const bool indexed = idIndexIsCurrent() && _idIndex.shownAmongUnfiltered;
    const RowList<Model> &all = *_unfilteredRows;
    const RowList<Model> &before = *_rows;
    RowList<Model> shown;
    shown.reserve(before.size() + int(judged.size()));
    // The rows shown are some of the unfiltered ones in their order: one walk of both.
    int next = 0;
    for (int index = 0; index < all.size(); ++index) {
        const Model &row = all[index];
        const bool wasShown = next < before.size() && &before[next] == &row;
        if (wasShown)
            ++next;
        if (judged.contains(&row) ? passesFilter(row) : wasShown)
            shown.appendShared(all, index);
    }
    if (next != before.size()) {
        filterExec();
        return;
    }
    _rows = std::make_shared<RowList<Model>>(std::move(shown));
    ++_listsVersion;
    if (indexed) {
        _idIndex.listsVersion = _listsVersion;
        _idIndex.shownSize = _rows->size();
    }
}

template <class Model> bool sqlDataSet<Model>::passesFilter(const Model &row)
{
    if (!useFilterEngine)
        return true;
    RowList<Model> one;
    one.append(row);
    return !filterEngine(one).isEmpty();
}

template <class Model> int sqlDataSet<Model>::removeRowsOfId(qint64 id)
{
    return removeRowsOfIds({id});
}

template <class Model> int sqlDataSet<Model>::removeRowsOfIds(const QSet<qint64> &ids)
{
    if (ids.isEmpty())
        return 0;
    QSet<qint64> absolute;
    for (const qint64 id : ids)
        absolute.insert(std::llabs(id));
    const bool indexed = idIndexIsCurrent();
    const auto listed = [&absolute](const Model &row) {
        return absolute.contains(std::llabs(qint64(row.Id)));
    };
    const int removed = _rows->removeIf(listed);
    if (_unfilteredRows != _rows)
        _unfilteredRows->removeIf(listed);
    if (currentIndex >= _rows->size())
        currentIndex = _rows->size() - 1;
    // The rows taken out leave the index; the others stay where they were.
    if (indexed) {
        for (const qint64 id : std::as_const(absolute))
            _idIndex.rows.remove(id);
        _idIndex.shownSize = _rows->size();
        _idIndex.unfilteredSize = _unfilteredRows->size();
    }
    return removed;
}

template <class Model>
template <class Before>
void sqlDataSet<Model>::insertRowsInOrder(const RowList<Model> &rows, Before before)
{
    if (rows.isEmpty())
        return;
    const bool indexed = idIndexIsCurrent();
    // The first place whose row `row` comes before: a halving search of the ordered list.
    const auto placeIn = [&before](const RowList<Model> &list, const Model &row) {
        int low = 0;
        int high = list.size();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (before(row, list[middle]))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    for (const Model &row : rows) {
        RowList<Model> &all = useFilterEngine ? *_unfilteredRows : *_rows;
        const int at = placeIn(all, row);
        all.insert(at, row);
        if (useFilterEngine && _rows != _unfilteredRows && passesFilter(row))
            _rows->insertShared(placeIn(*_rows, row), all, at);
        if (indexed) {
            Model *&entry = _idIndex.rows[std::llabs(qint64(row.Id))];
            if (!entry)
                entry = &all[at];
        }
    }
    ++_listsVersion;
    if (indexed) {
        _idIndex.listsVersion = _listsVersion;
        _idIndex.shownSize = _rows->size();
        _idIndex.unfilteredSize = _unfilteredRows->size();
    }
}

template <class Model> int sqlDataSet<Model>::addRow(const Model &model)
{
    _rows->append(fromMap(toMap(model, true, true)));
    ++_listsVersion;
    currentIndex = _rows->size() - 1;
    return currentIndex;
}

template <class Model> RowList<Model> sqlDataSet<Model>::rowsFromState(sqlDataSetStates state)
{
    static_assert(sqlStatefulModel<Model>, "row states need a model deriving from sqlDataSetModel");
    return _rows->where([state](const Model &row) { return row.state == state; });
}

template <class Model> void sqlDataSet<Model>::post()
{
    RowList<Model> updated = rowsFromState(sqlDataSetStates::update);
    RowList<Model> inserted = rowsFromState(sqlDataSetStates::insert);
    if (updated.isEmpty() && inserted.isEmpty())
        return;

    std::vector<std::pair<RowMap, qint64>> updates;
    updates.reserve(std::size_t(updated.size()));
    for (const Model &row : updated)
        updates.emplace_back(toMap(row), row.Id);
    std::vector<RowMap> inserts;
    inserts.reserve(std::size_t(inserted.size()));
    for (const Model &row : inserted)
        inserts.push_back(toMap(row));

    writeBatch(updates, inserts);

    // Only a committed batch clears the marks: after a failure the caller can retry.
    for (Model &row : updated)
        row.state = sqlDataSetStates::none;
    for (Model &row : inserted)
        row.state = sqlDataSetStates::none;
}

template <class Model> qint64 sqlDataSet<Model>::save(Model &row, bool updateDate)
{
    if (row.Id < 0) {
        row.Id = insertMap(toMap(row));
        ++_listsVersion;
        return row.Id;
    }
    if constexpr (requires { row.ModDate = QDateTime::currentDateTime(); }) {
        if (updateDate)
            row.ModDate = QDateTime::currentDateTime();
    }
    updateMap(toMap(row), row.Id);
    return row.Id;
}

template <class Model> qint64 sqlDataSet<Model>::sqlUpdateCurrent(bool updateDate)
{
    Model *row = datarow();
    if (!row)
        throwNoCurrentRow();
    return save(*row, updateDate);
}

template <class Model> qint64 sqlDataSet<Model>::sqlUpdateRow(Model &row)
{
    return save(row, true);
}

template <class Model> void sqlDataSet<Model>::setDatarow(const Model &row)
{
    if (Model *current = datarow())
        *current = row;
}

template <class Model> Model *sqlDataSet<Model>::rowOfIndex(int index)
{
    if (index < 0 || index >= _rows->size())
        return nullptr;
    return &(*_rows)[index];
}

template <class Model> int sqlDataSet<Model>::indexOfId(qint64 id, bool abs) const
{
    const RowList<Model> &rows = *_rows;
    for (int index = 0; index < rows.size(); ++index) {
        const qint64 rowId = rows[index].Id;
        if ((abs ? std::llabs(rowId) : rowId) == id)
            return index;
    }
    return -1;
}

template <class Model> Model *sqlDataSet<Model>::rowOfId(qint64 id)
{
    return rowOfIndex(indexOfId(id, true));
}

template <class Model> Model *sqlDataSet<Model>::anyRowOfId(qint64 id)
{
    const qint64 key = std::llabs(id);
    if (!idIndexIsCurrent())
        makeIdIndex();
    Model *row = _idIndex.rows.value(key);
    // A row whose Id a caller changed in place since: the index is made again.
    if (row && std::llabs(qint64(row->Id)) != key) {
        makeIdIndex();
        row = _idIndex.rows.value(key);
    }
    return row;
}

template <class Model> bool sqlDataSet<Model>::idIndexIsCurrent() const
{
    // The sizes also catch rows a caller appended or took out through rows().
    return _idIndex.listsVersion == _listsVersion && _idIndex.shownSize == _rows->size() &&
           _idIndex.unfilteredSize == _unfilteredRows->size();
}

template <class Model> void sqlDataSet<Model>::makeIdIndex()
{
    _idIndex.rows.clear();
    _idIndex.rows.reserve(_unfilteredRows->size() + _rows->size());
    // The first row of an Id wins, as a scan of the lists would find it.
    for (Model &row : *_unfilteredRows) {
        Model *&indexed = _idIndex.rows[std::llabs(qint64(row.Id))];
        if (!indexed)
            indexed = &row;
    }
    bool among = true;
    for (Model &row : *_rows) {
        Model *&indexed = _idIndex.rows[std::llabs(qint64(row.Id))];
        if (!indexed)
            indexed = &row;
        among = among && (_rows == _unfilteredRows || indexed == &row);
    }
    _idIndex.shownSize = _rows->size();
    _idIndex.unfilteredSize = _unfilteredRows->size();
    _idIndex.shownAmongUnfiltered = among;
    _idIndex.listsVersion = _listsVersion;
}

template <class Model> qint64 sqlDataSet<Model>::idOfIndex(int index) const
{
    if (index < 0 || index >= _rows->size())
        return -1;
    return std::llabs((*_rows)[index].Id);
}

template <class Model> qint64 sqlDataSet<Model>::getFirstId() const
{
    return _rows->isEmpty() ? -1 : (*_rows)[0].Id;
}

template <class Model> qint64 sqlDataSet<Model>::getLastId() const
{
    return _rows->isEmpty() ? -1 : (*_rows)[_rows->size() - 1].Id;
}

template <class Model> int sqlDataSet<Model>::nextIndexOfId(qint64 id, int step) const
{
    if (_rows->isEmpty())
        return -1;
    const int index = indexOfId(id, true) + step;
    return index >= _rows->size() ? _rows->size() - 1 : index;
}

template <class Model> int sqlDataSet<Model>::priorIndexOfId(qint64 id, int step) const
{
    if (_rows->isEmpty())
        return -1;
    const int index = indexOfId(id, true) - step;
    return index < 0 ? 0 : index;
}

template <class Model> qint64 sqlDataSet<Model>::nextId(qint64 id, int step) const
{
    return _rows->isEmpty() ? -1 : idOfIndex(nextIndexOfId(id, step));
}

template <class Model> qint64 sqlDataSet<Model>::priorId(qint64 id, int step) const
{
    return _rows->isEmpty() ? -1 : idOfIndex(priorIndexOfId(id, step));
}

template <class Model> sqlJsonExport sqlDataSet<Model>::toJson()
{
    sqlJsonExport result;
    QStringList texts;
    result.complete = appendJsonRows(0, _rows->size(), texts);
    result.text = jsonMemberOf(texts);
    return result;
}

template <class Model> bool sqlDataSet<Model>::appendJsonRows(int from, int to, QStringList &texts)
{
    const std::vector<sqlJsonLink> links = jsonLinks();
    try {
        for (int index = std::max(from, 0); index < std::min(to, _rows->size()); ++index) {
            const Model &row = (*_rows)[index];
            if (!isBlank(row))
                texts.append(toJsonRow(row, links).toJsonText());
            reportProgress(index + 1);
        }
    } catch (const std::exception &error) {
        warn("toJson", error);
        return false;
    }
    return true;
}

template <class Model> sqlJsonImport sqlDataSet<Model>::fromJson(const nlohmann::ordered_json &list)
{
    sqlJsonImport result;
    clear();
    if (list.is_null())
        return result;
    try {
        if (!list.is_array())
            throw std::invalid_argument("not a JSON array");
        const std::vector<sqlJsonLink> links = jsonLinks();
        for (const nlohmann::ordered_json &object : list) {
            const RowMap map = restoredMap(object, links);
            const QString refused = notRestorable(object);
            if (!refused.isEmpty()) {
                warnSkipped(result.count + result.skipped, refused);
                ++result.skipped;
            } else {
                Model row = fromMap(map);
                synchronization(row);
                _rows->append(std::move(row));
                ++result.count;
            }
            reportProgress(result.count + result.skipped);
        }
    } catch (const std::exception &error) {
        warn("fromJson", error);
        result.complete = false;
        result.failure = std::current_exception();
    }
    return result;
}
