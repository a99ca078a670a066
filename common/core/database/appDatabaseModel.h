#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/sql/RowMap.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The one row of table DATABASE: its IdKey is the GUID of this database. It has no row
// state and is never posted.
struct appDatabaseModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;

    // Blank: Id -1, no IdKey and no dates.
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    // appDatabaseHelper::toJsonString with the Id.
    QString toString() const;

    static const sqlColumns<appDatabaseModel> &columns();
};

// Conversions of the identity row.
class appDatabaseHelper
{
public:
    // Id read with the default -1, IdKey as text, dates leniently (a missing date reads as the
    // current local date-time).
    static appDatabaseModel fromMap(const RowMap &map);
    // "Id" (only with `addId`, as a text), "IdKey", "AddDate", "ModDate"; dates in the stored
    // text form, a missing one as the text "null".
    static RowMap toMap(const appDatabaseModel &model, bool addId = false);
    // The compact JSON text of toMap; "" for a blank model or when encoding fails.
    static QString toJsonString(const appDatabaseModel &model, bool addId = false);
};
