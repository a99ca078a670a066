#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/sql/RowMap.h"

#include <QString>

// Backup rows write a date they do not have as the text "null" (restores read it back through
// the lenient date reader), where the generic row map holds SQL NULL. Applied to a row map
// made by the generic helper.
template <class Model> void writeMissingDatesAsNullText(RowMap &map)
{
    for (const sqlColumn<Model> &column : Model::columns()) {
        if (column.kind() != sqlColumnKind::dateTime || !map.contains(column.name))
            continue;
        if (map.value(column.name).isNull())
            map.insert(column.name, QStringLiteral("null"));
    }
}
