/*
 * Forwards row queries to the bound row source and keeps the sort state in flags held by the
 * columns themselves. With no source bound, the length is 0, ids and indexes are -1 and a row is
 * nullopt. A header press enters at setColumnOrder, which changes flags or a direction;
 * orderColumnName and orderColumnDirection read the result back. Nothing here sorts or reloads the
 * rows.
 */
#include "common/widgets/datas_listview/DatasListViewController.h"

namespace {

OrderDirections reversed(OrderDirections direction)
{
    return direction == OrderDirections::asc ? OrderDirections::desc : OrderDirections::asc;
}

} // namespace

DatasListViewController::~DatasListViewController() = default;

int DatasListViewController::length() const
{
    return _rows ? _rows->length() : 0;
}

qint64 DatasListViewController::idOfIndex(int index) const
{
    return _rows ? _rows->idOfIndex(index) : -1;
}

std::optional<DataRow> DatasListViewController::dataOfIndex(int index) const
{
    return _rows ? _rows->rowOfIndex(index) : std::nullopt;
}

int DatasListViewController::indexOfId(qint64 id) const
{
    return _rows ? _rows->indexOfId(id) : -1;
}

qint64 DatasListViewController::nextId(qint64 id, int step) const
{
    return _rows ? _rows->nextId(id, step) : -1;
}

qint64 DatasListViewController::priorId(qint64 id, int step) const
{
    return _rows ? _rows->priorId(id, step) : -1;
}

qint64 DatasListViewController::getFirstId() const
{
    return _rows ? _rows->getFirstId() : -1;
}

qint64 DatasListViewController::getLastId() const
{
    return _rows ? _rows->getLastId() : -1;
}

// Leaves the order flags of the columns already added as they are: if two are added with order
// set, orderColumnName reports the first enabled one.
void DatasListViewController::addColumn(int flex, const QString &name, const QString &text,
                                        ColumnOptions options)
{
    columns.add({.name = name,
                 .text = text,
                 .enable = options.enable,
                 .flex = flex,
                 .order = options.order});
}

// The pointer leads to the column held in the list, which is how reverseColumnOrder changes it; do
// not keep it across addColumn or clearColumn.
ColumnDatas *DatasListViewController::getColumnFromName(const QString &text)
{
    for (ColumnDatas &column : columns.items()) {
        if (column.name == text || column.secondName == text)
            return &column;
    }
    return nullptr;
}

bool DatasListViewController::isSecond(const QString &text) const
{
    for (const ColumnDatas &column : columns.items()) {
        if (column.secondName == text)
            return true;
    }
    return false;
}

void DatasListViewController::setColumnOrder(const QString &text)
{
    ColumnDatas *found = getColumnFromName(text);
    if (!found)
        return;
    // A match on a second name is tested first, so it wins over a match on a name.
    if (isSecond(text)) {
        if (found->secondOrder) {
            reverseColumnOrder(text);
            return;
        }
        for (ColumnDatas &column : columns.items()) {
            column.order = false;
            column.secondOrder = column.secondName == text;
        }
        return;
    }
    if (found->order) {
        reverseColumnOrder(text);
        return;
    }
    // Directions stay untouched, so a column gets its last one back: with "a" ordered desc,
    // pressing "b" and then "a" orders by "a" desc again.
    for (ColumnDatas &column : columns.items()) {
        column.order = column.name == text;
        column.secondOrder = false;
    }
}

void DatasListViewController::reverseColumnOrder(const QString &text)
{
    ColumnDatas *found = getColumnFromName(text);
    if (!found)
        return;
    if (isSecond(text))
        found->secondOrderDirection = reversed(found->secondOrderDirection);
    else
        found->orderDirection = reversed(found->orderDirection);
}

QString DatasListViewController::orderColumnName() const
{
    for (const ColumnDatas &column : columns.items()) {
        if (column.order && column.enable)
            return column.name;
    }
    // Reached only when no enabled column has its main order set, so a main order on a later
    // column beats a secondary one on an earlier column.
    for (const ColumnDatas &column : columns.items()) {
        if (column.secondOrder && column.enable)
            return column.secondName;
    }
    return {};
}

// Must search in the same sequence as orderColumnName, or the name and the direction could come
// from different columns.
OrderDirections DatasListViewController::orderColumnDirection() const
{
    for (const ColumnDatas &column : columns.items()) {
        if (column.order && column.enable)
            return column.orderDirection;
    }
    for (const ColumnDatas &column : columns.items()) {
        if (column.secondOrder && column.enable)
            return column.secondOrderDirection;
    }
    return OrderDirections::asc;
}
