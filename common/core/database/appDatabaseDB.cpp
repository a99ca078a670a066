#include "common/core/database/appDatabaseDB.h"

#include "common/core/records/sqlModelHelper.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/Guid.h"

#include <QDebug>

QList<appDatabaseModel> appDatabaseDB::getListAsync()
{
    QList<appDatabaseModel> list;
    sqlite::connection().query(
        QStringLiteral("SELECT * FROM [DATABASE]"), {},
        [&](const RowMap &row) { list.append(appDatabaseHelper::fromMap(row)); });
    return list;
}

appDatabaseModel appDatabaseDB::getAsync()
{
    const QList<appDatabaseModel> list = getListAsync();
    return list.isEmpty() ? appDatabaseModel{} : list.first();
}

void appDatabaseDB::check()
{
    if (sqlite::getRowsCountAsync(QStringLiteral("[DATABASE]")) == 0)
        addRow();
}

void appDatabaseDB::addRow()
{
    sqlite::connection().execute(QStringLiteral("INSERT INTO [DATABASE] ([AddDate], [ModDate], "
                                                "[IdKey]) VALUES(datetime('now','localtime'), "
                                                "datetime('now','localtime'), ?)"),
                                 {Guid::get()});
}

QString appDatabaseDB::getIdKey()
{
    try {
        check();
        return getAsync().IdKey;
    } catch (const std::exception &error) {
        qWarning().noquote() << "appDatabaseDB.getIdKey() => ERROR:" << error.what();
        return {};
    }
}

int appDatabaseDB::updateAsync(appDatabaseModel &model)
{
    model.Id = 1;
    // The table takes SQL NULL for a missing date; the text "null" is only the JSON form.
    return sqlite::update(QStringLiteral("DATABASE"),
                          sqlModelHelper<appDatabaseModel>::toMap(model), {model.Id});
}
