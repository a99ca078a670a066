#include "common/core/database/appDatabaseModel.h"

#include "common/core/database/backupDateText.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlModelHelper.h"

bool appDatabaseModel::isEmpty() const
{
    return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate;
}

QString appDatabaseModel::toString() const
{
    return appDatabaseHelper::toJsonString(*this, true);
}

const sqlColumns<appDatabaseModel> &appDatabaseModel::columns()
{
    static const sqlColumns<appDatabaseModel> table{
        {"Id", &appDatabaseModel::Id},
        {"IdKey", &appDatabaseModel::IdKey},
        {"AddDate", &appDatabaseModel::AddDate},
        {"ModDate", &appDatabaseModel::ModDate},
    };
    return table;
}

appDatabaseModel appDatabaseHelper::fromMap(const RowMap &map)
{
    return sqlModelHelper<appDatabaseModel>::fromMap(map);
}

RowMap appDatabaseHelper::toMap(const appDatabaseModel &model, bool addId)
{
    RowMap map = sqlModelHelper<appDatabaseModel>::toMap(model, addId);
    // Backups have always carried this id as a text.
    if (addId)
        map.insert(QStringLiteral("Id"), QString::number(model.Id));
    writeMissingDatesAsNullText<appDatabaseModel>(map);
    return map;
}

QString appDatabaseHelper::toJsonString(const appDatabaseModel &model, bool addId)
{
    if (model.isEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(model, addId));
}
