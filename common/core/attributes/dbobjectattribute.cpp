#include "common/core/attributes/dbobjectattribute.h"

const sqlColumns<dbobjectattributeModel> &dbobjectattributeModel::columns()
{
    using M = dbobjectattributeModel;
    static const sqlColumns<M> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"AddDate", &M::AddDate, {.noneWhenMissing = true}},
        {"ModDate", &M::ModDate, {.noneWhenMissing = true}},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate, {.noneWhenMissing = true}},
        {"Name", &M::Name},
        {"TypeOfValue", &M::TypeOfValue},
    };
    return table;
}

QString dbobjectattributeModel::toString() const
{
    return dbobjectattributeHelper::toJsonString(*this, true);
}

template class dbobjectNamedDataSet<dbobjectattributeTraits>;
