#include "common/core/attributes/dbobjectgeneric.h"

const sqlColumns<dbobjectgenericModel> &dbobjectgenericModel::columns()
{
    using M = dbobjectgenericModel;
    static const sqlColumns<M> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"IdFile", &M::IdFile},
        {"AddDate", &M::AddDate, {.noneWhenMissing = true}},
        {"ModDate", &M::ModDate, {.noneWhenMissing = true}},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate, {.noneWhenMissing = true}},
        {"ClassName", &M::ClassName},
        {"AttributeName", &M::AttributeName},
        {"Value", &M::Value},
        {"ValueType", &M::ValueType},
    };
    return table;
}

QString dbobjectgenericModel::toString() const
{
    return dbobjectgenericHelper::toJsonString(*this, {.addId = true});
}

dbobjectJson::Row dbobjectgenericHelper::row(const dbobjectgenericModel &model,
                                             const dbobjectJsonOptions &options)
{
    dbobjectJson::Row row;
    dbobjectJson::addHead(row, options.addId, model.Id, model.IdKey);
    row.add("IdFile", dbobjectJson::idOrGuid(model.IdFile, options.idFile));
    dbobjectJson::addDates(row, model);
    row.add("ClassName", model.ClassName);
    row.add("AttributeName", model.AttributeName);
    row.add("Value", model.Value);
    row.add("ValueType", model.ValueType);
    return row;
}

RowMap dbobjectgenericHelper::toMap(const dbobjectgenericModel &model,
                                    const dbobjectJsonOptions &options)
{
    return row(model, options).map();
}

QString dbobjectgenericHelper::toJsonString(const dbobjectgenericModel &model,
                                            const dbobjectJsonOptions &options)
{
    if (model.isEmpty())
        return {};
    return dbobjectJson::text(row(model, options));
}

dbobjectgenericDataSet::dbobjectgenericDataSet(std::function<void(int)> onProgress)
    : dbobjectDataSet(QStringLiteral("object_val_generic"), QStringLiteral("dbobjectgeneric"),
                      std::move(onProgress))
{
}

std::vector<sqlJsonLink> dbobjectgenericDataSet::jsonLinks() const
{
    return {{QStringLiteral("IdFile"), &idFileList}};
}

QString dbobjectgenericDataSet::rowJson(const dbobjectgenericModel &row) const
{
    return dbobjectgenericHelper::toJsonString(row,
                                               {.idFile = idFileList.getGuidFromId(row.IdFile)});
}
