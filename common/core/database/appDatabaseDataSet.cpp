#include "common/core/database/appDatabaseDataSet.h"

#include "common/core/database/appDatabaseDB.h"
#include "common/core/records/sqlCommand.h"
#include "common/core/records/sqlRestoreKey.h"

#include <QDebug>

QString appDatabaseSql::getSelect()
{
    return QStringLiteral("SELECT DISTINCT [DATABASE].[Id], [DATABASE].[IdKey], "
                          "[DATABASE].[AddDate], [DATABASE].[ModDate]  ");
}

QString appDatabaseSql::getFrom()
{
    return QStringLiteral("FROM [DATABASE]  ");
}

QString appDatabaseSql::getOrderby()
{
    return QStringLiteral("ORDER BY [DATABASE].[Id] ");
}

appDatabaseDataSet::appDatabaseDataSet(std::function<void(int)> onProgress)
    : sqlDataSet(QStringLiteral("database"), {.defaultFilters = true,
                                              .onProgress = std::move(onProgress),
                                              .orderBy = true,
                                              .tableOnly = false})
{
}

QString appDatabaseDataSet::getCommand(bool, const QString &filter, bool orderBy, bool tableOnly)
{
    const sqlCommand command{
        .table = QStringLiteral("DATABASE"),
        .select = appDatabaseSql::getSelect(),
        .from = appDatabaseSql::getFrom(),
        .orderByClause = appDatabaseSql::getOrderby(),
    };
    return command.build(false, filter, orderBy, tableOnly);
}

appDatabaseModel appDatabaseDataSet::fromMap(const RowMap &map)
{
    return appDatabaseHelper::fromMap(map);
}

RowMap appDatabaseDataSet::toMap(const appDatabaseModel &model, bool addId, bool)
{
    return appDatabaseHelper::toMap(model, addId);
}

void appDatabaseDataSet::synchronization(appDatabaseModel &row)
{
    try {
        appDatabaseDB::updateAsync(row);
    } catch (const std::exception &error) {
        qWarning().noquote() << "appDatabaseDataSet.synchronization() => ERROR:" << error.what();
        // A restore that could not write the identity has failed: it is undone as a whole.
        throw;
    }
}

QString appDatabaseDataSet::notRestorable(const nlohmann::ordered_json &element) const
{
    return sqlRestoreKey::unusable(element);
}
