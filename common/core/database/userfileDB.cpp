#include "common/core/database/userfileDB.h"

#include "common/core/sql/sqlite.h"

QList<userfileModel> userfileDB::getListAsync(const QString &where, const QVariantList &arguments)
{
    QString sql = QStringLiteral("SELECT DISTINCT [USERFILE].* FROM [USERFILE] "
                                 "WHERE [USERFILE].[Deleted]=0");
    if (!where.isEmpty())
        sql += QStringLiteral(" AND ") + where;
    sql += QStringLiteral(" ORDER BY [USERFILE].[Title], [USERFILE].[Id] ");

    QList<userfileModel> list;
    sqlite::connection().query(
        sql, arguments, [&](const RowMap &row) { list.append(userfileHelper::fromMap(row)); });
    return list;
}

userfileModel userfileDB::getAsync(qint64 id)
{
    const QList<userfileModel> list =
        id == -1 ? getListAsync() : getListAsync(QStringLiteral("[USERFILE].[Id] = ?"), {id});
    return list.isEmpty() ? userfileModel{} : list.first();
}

qint64 userfileDB::count()
{
    return sqlite::getRowsCountAsync(QStringLiteral("USERFILE"), QStringLiteral("Deleted=0"));
}

QString userfileDB::getTitle(qint64 id)
{
    const qint64 files = count();
    const userfileModel file = getAsync(id);
    if (file.Id == -1)
        return {};
    if (file.IdKey.size() <= 10 && files <= 1)
        return {};
    return file.Title;
}
