#include "common/core/attributes/dbobjectclass.h"

const sqlColumns<dbobjectclassModel> &dbobjectclassModel::columns()
{
    using M = dbobjectclassModel;
    static const sqlColumns<M> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"AddDate", &M::AddDate, {.noneWhenMissing = true}},
        {"ModDate", &M::ModDate, {.noneWhenMissing = true}},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate, {.noneWhenMissing = true}},
        {"Name", &M::Name},
    };
    return table;
}

QString dbobjectclassModel::toString() const
{
    return dbobjectclassHelper::toJsonString(*this, true);
}

template class dbobjectNamedDataSet<dbobjectclassTraits>;
