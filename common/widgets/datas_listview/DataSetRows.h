#pragma once

#include "common/core/records/sqlDataSet.h"
#include "common/widgets/datas_listview/DataRow.h"

#include <optional>

// What the grid reads of its data set, whatever the row model: the row queries and the
// navigation of the record framework (sqlDataSet), one to one.
class DataSetRows
{
public:
    virtual ~DataSetRows() = default;
    virtual int length() const = 0;
    // |Id| of the row at `index`; -1 outside the rows.
    virtual qint64 idOfIndex(int index) const = 0;
    // Index of the first row whose |Id| equals `id`; -1 when none.
    virtual int indexOfId(qint64 id) const = 0;
    virtual qint64 nextId(qint64 id, int step) const = 0;
    virtual qint64 priorId(qint64 id, int step) const = 0;
    virtual qint64 getFirstId() const = 0;
    virtual qint64 getLastId() const = 0;
    // The row object at `index`; none outside the rows.
    virtual std::optional<DataRow> rowOfIndex(int index) const = 0;
};

// The rows of one `sqlDataSet<Model>`, which the caller keeps alive.
template <class Model> class DataSetRowsOf final : public DataSetRows
{
public:
    explicit DataSetRowsOf(sqlDataSet<Model> *dataSet)
        : _dataSet(dataSet)
    {
    }

    int length() const override { return _dataSet->length(); }
    qint64 idOfIndex(int index) const override { return _dataSet->idOfIndex(index); }
    int indexOfId(qint64 id) const override { return _dataSet->indexOfId(id, true); }
    qint64 nextId(qint64 id, int step) const override { return _dataSet->nextId(id, step); }
    qint64 priorId(qint64 id, int step) const override { return _dataSet->priorId(id, step); }
    qint64 getFirstId() const override { return _dataSet->getFirstId(); }
    qint64 getLastId() const override { return _dataSet->getLastId(); }
    std::optional<DataRow> rowOfIndex(int index) const override
    {
        if (Model *row = _dataSet->rowOfIndex(index))
            return DataRow(index, row);
        return std::nullopt;
    }

private:
    sqlDataSet<Model> *_dataSet;
};
