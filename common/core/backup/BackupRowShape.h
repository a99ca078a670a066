#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetBase.h"

#include <QString>

#include <vector>

class linkPrimaryKeyGuidList;

// One field of a backup row: its key, the model column whose value it holds and, for a link,
// the pairs that turn an id into the GUID written in its place.
struct BackupColumn
{
    QString name;
    // The model column written (its name); the field's own name when empty.
    QString source;
    // With pairs, the id read from `keySource` (the source when empty) is written as its GUID
    // when one is known; otherwise the source's own value is written.
    const linkPrimaryKeyGuidList *keys = nullptr;
    QString keySource;
    // A GUID "null" (a linked row without one) counts as none.
    bool nullGuidIsNone = false;

    const QString &sourceName() const { return source.isEmpty() ? name : source; }
    const QString &keySourceName() const { return keySource.isEmpty() ? sourceName() : keySource; }
};

// What a family writes for each row in a backup: the fields in order and whether a date the row
// does not have is written as the text "null" (where the row map holds JSON null).
struct BackupRowShape
{
    std::vector<BackupColumn> columns;
    bool missingDatesAsNullText = false;

    // The row map's fields of `Model` (no Id, no computed column), each link column written as
    // its GUID through its pairs.
    template <class Model>
    static BackupRowShape ofModel(const std::vector<sqlJsonLink> &links,
                                  bool missingDatesAsNullText)
    {
        BackupRowShape shape;
        shape.missingDatesAsNullText = missingDatesAsNullText;
        for (const QString &name : Model::columns().mapNames(false, false)) {
            BackupColumn column{.name = name};
            for (const sqlJsonLink &link : links) {
                if (link.column == name)
                    column.keys = link.keys;
            }
            shape.columns.push_back(std::move(column));
        }
        return shape;
    }

    BackupColumn *column(const QString &name)
    {
        for (BackupColumn &column : columns) {
            if (column.name == name)
                return &column;
        }
        return nullptr;
    }
};
