#include "common/core/database/userfileDataSet.h"

#include "common/core/records/sqlCommand.h"

QString userfileSql::getSelect()
{
    return QStringLiteral("SELECT DISTINCT [USERFILE].* ");
}

QString userfileSql::getFrom()
{
    return QStringLiteral("FROM [USERFILE] ");
}

QString userfileSql::getOrderby()
{
    return QStringLiteral("ORDER BY [USERFILE].[Title], [USERFILE].[Id] ");
}

userfileDataSet::userfileDataSet(std::function<void(int)> onProgress)
    : sqlDataSet(QStringLiteral("userfile"), {.defaultFilters = false,
                                              .onProgress = std::move(onProgress),
                                              .orderBy = true,
                                              .tableOnly = false})
{
}

QString userfileDataSet::getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                                    bool tableOnly)
{
    const sqlCommand command{
        .table = QStringLiteral("USERFILE"),
        .select = userfileSql::getSelect(),
        .from = userfileSql::getFrom(),
        .defaultConditions = {QStringLiteral("[USERFILE].[Deleted]=0")},
        .orderByClause = userfileSql::getOrderby(),
    };
    return command.build(defaultFilters, filter, orderBy, tableOnly);
}

userfileModel userfileDataSet::fromMap(const RowMap &map)
{
    return userfileHelper::fromMap(map);
}

RowMap userfileDataSet::toMap(const userfileModel &model, bool addId, bool)
{
    return userfileHelper::toMap(model, addId);
}
