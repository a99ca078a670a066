#include "common/core/records/sqlDataSetBase.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/StringExtension.h"

#include <QDebug>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <optional>

sqlDataSetBase::sqlDataSetBase(const QString &name, const sqlDataSetOptions &options)
    : dataSetName(name)
    , defaultFilters(options.defaultFilters)
    , tableOnly(options.tableOnly)
    , orderBy(options.orderBy)
    , onProgress(options.onProgress)
{
}

sqlDataSetBase::~sqlDataSetBase() = default;

SqliteConnection &sqlDataSetBase::connection() const
{
    return sqlite::connection(sqlitedatabase.get());
}

QString sqlDataSetBase::fillCondition(qint64 id) const
{
    if (id == -1)
        return filter;
    return filter + StringExtension::sqlAndIfEmpty(filter) + u'[' + tableName() +
           QStringLiteral("].[Id] = ") + QString::number(id);
}

void sqlDataSetBase::queryRows(const QString &sql, const QVariantList &arguments,
                               const std::function<void(const RowMap &)> &onRow) const
{
    connection().query(sql, arguments, onRow);
}

void sqlDataSetBase::writeBatch(const std::vector<std::pair<RowMap, qint64>> &updates,
                                const std::vector<RowMap> &inserts)
{
    SqliteConnection &db = connection();
    // Inside a caller's transaction the batch is a savepoint of it, so that it commits or
    // rolls back with the caller's other statements.
    std::optional<SqliteTransaction> transaction;
    std::optional<SqliteSavepoint> savepoint;
    if (db.inTransaction())
        savepoint.emplace(db, QStringLiteral("sqlDataSet_post"));
    else
        transaction.emplace(db, SqliteTransaction::Mode::exclusive);
    {
        // Rows of one model give the same statement text: prepare it once per run of them.
        std::unique_ptr<SqliteStatement> statement;
        auto run = [&](const QString &sql, const QVariantList &values) {
            if (statement && statement->sql() == sql)
                statement->reset();
            else
                statement = std::make_unique<SqliteStatement>(db, sql);
            statement->bindAll(values);
            while (statement->step()) {
            }
        };
        const QString table = tableName();
        for (const auto &[map, id] : updates) {
            run(SqlText::updateStatement(table, map.names(), QStringLiteral("Id = ?"),
                                         SqlText::Conflict::rollback),
                map.values() + QVariantList{id});
        }
        for (const RowMap &map : inserts)
            run(SqlText::insertStatement(table, map.names(), SqlText::Conflict::rollback),
                map.values());
    }
    if (savepoint)
        savepoint->release();
    else
        transaction->commit();
}

qint64 sqlDataSetBase::insertMap(const RowMap &map)
{
    return sqlite::insert(tableName(), map, &connection());
}

void sqlDataSetBase::updateMap(const RowMap &map, qint64 id)
{
    sqlite::update(tableName(), map, {id}, &connection());
}

void sqlDataSetBase::throwNoCurrentRow()
{
    throw SqlError(SQLITE_MISUSE, QStringLiteral("no current row to save"));
}

void sqlDataSetBase::idsToGuids(RowMap &map, const std::vector<sqlJsonLink> &links)
{
    for (const sqlJsonLink &link : links) {
        if (!link.keys || !map.contains(link.column))
            continue;
        const QString guid =
            link.keys->getGuidFromId(DataUtils::checkInt(map.value(link.column), -1));
        if (!guid.isEmpty())
            map.insert(link.column, guid);
    }
}

void sqlDataSetBase::guidsToIds(RowMap &map, const std::vector<sqlJsonLink> &links)
{
    for (const sqlJsonLink &link : links) {
        if (!link.keys)
            continue;
        const QVariant &value = map.value(link.column);
        // A number written in place of a GUID is kept as it is.
        if (value.typeId() == QMetaType::QString)
            map.insert(link.column, link.keys->getIdFromGuid(value));
    }
}

QString sqlDataSetBase::jsonMember(const QString &name, const QStringList &rows)
{
    const QString head = QString::fromStdString(nlohmann::ordered_json(name.toStdString()).dump()) +
                         QStringLiteral(": [");
    // A backup member can hold tens of megabytes: one allocation of the final size, each row
    // copied once.
    qsizetype size = head.size() + 1;
    for (const QString &row : rows)
        size += row.size() + 2;
    QString text;
    text.reserve(size);
    text += head;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (index > 0)
            text += QStringLiteral(", ");
        text += rows.at(index);
    }
    text += u']';
    return text;
}

void sqlDataSetBase::reportProgress(int count) const
{
    if (onProgress)
        onProgress(count);
}

void sqlDataSetBase::warnSkipped(int element, const QString &reason) const
{
    qWarning().noquote() << QStringLiteral(
                                "sqlDataSet.fromJson() => %1 element %2 not restored: %3")
                                .arg(dataSetName)
                                .arg(element)
                                .arg(reason);
}

void sqlDataSetBase::warn(const char *operation, const std::exception &error)
{
    qWarning().noquote()
        << QStringLiteral("sqlDataSet.%1() => ERROR:").arg(QLatin1String(operation))
        << error.what();
}
