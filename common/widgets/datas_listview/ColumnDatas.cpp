/*
 * Prints a column as text and numbers each appended column from the highest index present.
 */
#include "common/widgets/datas_listview/ColumnDatas.h"

#include <algorithm>

QString ColumnDatas::toString() const
{
    return QStringLiteral("{name:") + name + QStringLiteral("; visible:") +
           (visible ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral("; text:") + text + QStringLiteral("; }");
}

void ListColumns::add(ColumnDatas column)
{
    // Starting from 0 gives the first column 1; existing indexes 1 and 5 give 6.
    int highest = 0;
    for (const ColumnDatas &existing : _items)
        highest = std::max(highest, existing.index);
    column.index = highest + 1;
    _items.append(std::move(column));
}
