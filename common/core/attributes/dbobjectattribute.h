#pragma once

#include "common/core/attributes/dbobjectNamed.h"
#include "common/core/database/StoreTables.h"
#include "common/core/records/sqlDataSetModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The attributes of the attribute store (OBJECT_ATTRIBUTE) as a table family.
struct dbobjectattributeModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Name;
    qint64 TypeOfValue = 0; // ordinal of the value's dbValueTypes kind (written as text in JSON)

    static const sqlColumns<dbobjectattributeModel> &columns();
    // Id -1, IdKey empty and both dates unset.
    bool isEmpty() const { return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate; }
    // The JSON text with "Id".
    QString toString() const;
};

struct dbobjectattributeTraits
{
    using Model = dbobjectattributeModel;
    static constexpr const char *table = StoreTables::objectAttribute;
    static constexpr char dataSetName[] = "object_attribute";
    static constexpr char jsonName[] = "dbobjectattribute";
};

using dbobjectattributeHelper = dbobjectNamedHelper<dbobjectattributeModel>;
using dbobjectattributeSql = dbobjectNamedSql<dbobjectattributeTraits>;
using dbobjectattributeDataSet = dbobjectNamedDataSet<dbobjectattributeTraits>;
