#pragma once

#include "common/core/records/RecordEnums.h"

#include <QList>
#include <QString>

// One declared column of a grid: its key, header caption, width share and order state.
struct ColumnDatas
{
    QString name;       // key of the column; an empty name gets no header cell
    QString text;       // header caption
    QString secondName; // matched like `name` by the look-ups; always empty from addColumn
    bool visible = true;
    bool enable = true; // the column can be ordered
    int index = 0;      // 1 for the first column, then the highest number + 1
    int flex = 0;       // width share; 0 or less keeps the natural width
    bool order = false;
    bool secondOrder = false;
    OrderDirections orderDirection = OrderDirections::asc;
    OrderDirections secondOrderDirection = OrderDirections::asc;

    // "{name:<name>; visible:<true|false>; text:<text>; }"
    QString toString() const;
};

// The declared columns of a grid, in display order.
class ListColumns
{
public:
    // Numbers the column (one more than the highest number present, 1 in an empty list) and
    // appends it. Existing numbers never change.
    void add(ColumnDatas column);
    void clear() { _items.clear(); }
    bool isEmpty() const { return _items.isEmpty(); }
    bool isNotEmpty() const { return !_items.isEmpty(); }

    QList<ColumnDatas> &items() { return _items; }
    const QList<ColumnDatas> &items() const { return _items; }

private:
    QList<ColumnDatas> _items;
};
