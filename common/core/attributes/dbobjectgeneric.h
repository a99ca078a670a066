#pragma once

#include "common/core/attributes/dbobjectFamily.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A value of the attribute store held by names rather than ids. It has no table: its data set
// is never filled (its command is the framework's empty one) and holds only rows added in
// memory.
struct dbobjectgenericModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    qint64 IdFile = -1;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString ClassName;
    QString AttributeName;
    QString Value;     // the value as text
    QString ValueType; // the kind as text

    static const sqlColumns<dbobjectgenericModel> &columns();
    // Id -1 and ModDate unset.
    bool isEmpty() const { return Id == -1 && !ModDate; }
    // The JSON text with "Id".
    QString toString() const;
};

// JSON form, keys in order: "Id" (with addId, as decimal text), "IdKey", "IdFile" (the GUID
// given in the options, else the number), "AddDate", "ModDate", "Deleted", "DeletedDate"
// (unset dates as the text "null"), "ClassName", "AttributeName", "Value", "ValueType".
// Only `addId` and `idFile` of the options are used.
class dbobjectgenericHelper : public sqlModelHelper<dbobjectgenericModel>
{
public:
    static RowMap toMap(const dbobjectgenericModel &model, const dbobjectJsonOptions &options = {});
    // "" for an empty model or when encoding fails.
    static QString toJsonString(const dbobjectgenericModel &model,
                                const dbobjectJsonOptions &options = {});

private:
    static dbobjectJson::Row row(const dbobjectgenericModel &model,
                                 const dbobjectJsonOptions &options);
};

// Rows added in memory; the export writes IdFile as the GUID found in `idFileList`.
class dbobjectgenericDataSet : public dbobjectDataSet<dbobjectgenericModel>
{
public:
    explicit dbobjectgenericDataSet(std::function<void(int)> onProgress = {});

    linkPrimaryKeyGuidList idFileList;

    std::vector<sqlJsonLink> jsonLinks() const override;

protected:
    QString rowJson(const dbobjectgenericModel &row) const override;
};
