#pragma once

#include "common/widgets/datas_listview/BodyCellListView.h"
#include "common/widgets/datas_listview/ColumnDatas.h"
#include "common/widgets/datas_listview/DataSetRows.h"

#include <memory>
#include <optional>

// Named options of `addColumn`.
struct ColumnOptions
{
    bool enable = true;
    bool order = false;
};

// The contract between a list screen and its data grid. The screen derives from it, binds its
// data set (which it keeps alive), declares its sortable columns and describes each row in
// `rowChild`. Every row query answers as for an empty data set while none is bound.
class DatasListViewController
{
public:
    DatasListViewController() = default;
    virtual ~DatasListViewController();
    DatasListViewController(const DatasListViewController &) = delete;
    DatasListViewController &operator=(const DatasListViewController &) = delete;

    template <class Model> void setDataSet(sqlDataSet<Model> *dataSet)
    {
        _rows = dataSet ? std::make_unique<DataSetRowsOf<Model>>(dataSet) : nullptr;
    }
    void clearDataSet() { _rows.reset(); }
    bool hasDataSet() const { return _rows != nullptr; }

    // The row at `index`, described for the grid to paint. Called only for the rows the grid
    // lays out; any index outside the rows gives an empty row.
    virtual ListRow rowChild(int index) = 0;

    // --- Row queries ---------------------------------------------------------------------

    int length() const;
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return !isEmpty(); }
    // |Id| of the row at `index`; -1 outside the rows and without data set.
    qint64 idOfIndex(int index) const;
    // The row object at `index`; none when the index holds no row or there is no data set.
    std::optional<DataRow> dataOfIndex(int index) const;
    // The data set's navigation (-1 without data set).
    int indexOfId(qint64 id) const;
    qint64 nextId(qint64 id, int step = 1) const;
    qint64 priorId(qint64 id, int step = 1) const;
    qint64 getFirstId() const;
    qint64 getLastId() const;

    // --- Columns -------------------------------------------------------------------------

    ListColumns columns;

    void addColumn(int flex, const QString &name, const QString &text, ColumnOptions options = {});
    void clearColumn() { columns.clear(); }
    // The first column whose name or second name is `text`; null when none.
    ColumnDatas *getColumnFromName(const QString &text);
    bool isSecond(const QString &text) const;
    // A header press: the ordered column reverses its direction; another column becomes the
    // only ordered one, with the direction it had last. A name matching nothing changes nothing.
    void setColumnOrder(const QString &text);
    void reverseColumnOrder(const QString &text);
    // The first ordered and enabled column's name (else the first secondary-ordered and enabled
    // column's second name, else empty) and its direction (else asc).
    QString orderColumnName() const;
    OrderDirections orderColumnDirection() const;

private:
    std::unique_ptr<DataSetRows> _rows;
};
