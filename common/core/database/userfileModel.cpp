#include "common/core/database/userfileModel.h"

#include "common/core/database/backupDateText.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlModelHelper.h"

bool userfileModel::isEmpty() const
{
    return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate;
}

QString userfileModel::toString() const
{
    return userfileHelper::toJsonString(*this, true);
}

const sqlColumns<userfileModel> &userfileModel::columns()
{
    static const sqlColumns<userfileModel> table{
        {"Id", &userfileModel::Id},           {"IdKey", &userfileModel::IdKey},
        {"AddDate", &userfileModel::AddDate}, {"ModDate", &userfileModel::ModDate},
        {"Deleted", &userfileModel::Deleted}, {"DeletedDate", &userfileModel::DeletedDate},
        {"Title", &userfileModel::Title},     {"Password", &userfileModel::Password},
        {"Comment", &userfileModel::Comment}, {"AutoOpen", &userfileModel::AutoOpen},
        {"Img", &userfileModel::Img},
    };
    return table;
}

userfileModel userfileHelper::fromMap(const RowMap &map)
{
    return sqlModelHelper<userfileModel>::fromMap(map);
}

RowMap userfileHelper::toMap(const userfileModel &model, bool addId)
{
    RowMap map = sqlModelHelper<userfileModel>::toMap(model, addId);
    map.remove(u"Password");
    writeMissingDatesAsNullText<userfileModel>(map);
    return map;
}

QString userfileHelper::toJsonString(const userfileModel &model, bool addId)
{
    if (model.isEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(model, addId));
}
