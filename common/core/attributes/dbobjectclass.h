#pragma once

#include "common/core/attributes/dbobjectNamed.h"
#include "common/core/database/StoreTables.h"
#include "common/core/records/sqlDataSetModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The classes of the attribute store (OBJECT_CLASS) as a table family.
struct dbobjectclassModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Name;

    static const sqlColumns<dbobjectclassModel> &columns();
    // Id -1, IdKey empty and both dates unset.
    bool isEmpty() const { return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate; }
    // The JSON text with "Id".
    QString toString() const;
};

struct dbobjectclassTraits
{
    using Model = dbobjectclassModel;
    static constexpr const char *table = StoreTables::objectClass;
    static constexpr char dataSetName[] = "object_class";
    static constexpr char jsonName[] = "dbobjectclass";
};

using dbobjectclassHelper = dbobjectNamedHelper<dbobjectclassModel>;
using dbobjectclassSql = dbobjectNamedSql<dbobjectclassTraits>;
using dbobjectclassDataSet = dbobjectNamedDataSet<dbobjectclassTraits>;
