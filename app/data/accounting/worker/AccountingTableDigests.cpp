#include "app/data/accounting/worker/AccountingTableDigests.h"

#include "app/data/accounting/worker/AccountingReadContext.h"
#include "common/core/sql/SqliteConnection.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The tables digested by chunks of an Id, with that Id's column: the documents and the
// customers by their own, the lines by their document's. Every other table is digested whole.
struct ChunkedTable
{
    const char *table;
    const char *column;
};
constexpr ChunkedTable chunkedTables[] = {
    {"BOOKDOCUMENT", "Id"},
    {"BOOKDOCUMENTDETAIL", "Id_BookDocument"},
    {"CUSTOMER", "Id"},
};

// The digests taken in the state of the file that `connection` saw at `dataVersion`.
struct KeptDigests
{
    std::mutex mutex;
    std::weak_ptr<SqliteConnection> connection;
    qint64 dataVersion = -1;
    QHash<QString, SqliteTableDigest::Chunks> digests;
};

KeptDigests &kept()
{
    static KeptDigests digests;
    return digests;
}

std::atomic<int> digestsRead{0};

// The digest named `key`, kept or taken by `take` on the context's first connection. Outside a
// read transaction (no state of the file to tie it to) it is taken and not kept.
template <typename Take>
SqliteTableDigest::Chunks keptOrTaken(AccountingReadContext &context, const QString &key, Take take)
{
    const std::shared_ptr<SqliteConnection> connection = context.connection();
    if (!connection->inTransaction()) {
        ++digestsRead;
        return take(*connection);
    }
    const qint64 version = connection->dataVersion();
    KeptDigests &digests = kept();
    {
        const std::lock_guard lock(digests.mutex);
        if (digests.connection.lock() != connection || digests.dataVersion != version) {
            digests.connection = connection;
            digests.dataVersion = version;
            digests.digests.clear();
        }
        const auto found = digests.digests.constFind(key);
        if (found != digests.digests.cend())
            return *found;
    }
    ++digestsRead;
    SqliteTableDigest::Chunks taken = take(*connection);
    const std::lock_guard lock(digests.mutex);
    if (digests.connection.lock() == connection && digests.dataVersion == version)
        digests.digests.insert(key, taken);
    return taken;
}

} // namespace

QString AccountingTableDigests::chunkColumnOf(const QString &table)
{
    for (const ChunkedTable &chunked : chunkedTables) {
        if (table.compare(QLatin1String(chunked.table), Qt::CaseInsensitive) == 0)
            return QLatin1String(chunked.column);
    }
    return {};
}

SqliteTableDigest::Chunks AccountingTableDigests::of(AccountingReadContext &context,
                                                     const QString &table)
{
    const QString column = chunkColumnOf(table);
    return keptOrTaken(context, table.toUpper(), [&](SqliteConnection &connection) {
        return SqliteTableDigest::of(connection, table, column,
                                     column.isEmpty() ? 0 : idChunkShift);
    });
}

SqliteTableDigest::Chunks AccountingTableDigests::ofColumns(AccountingReadContext &context,
                                                            const QString &table,
                                                            const QStringList &columns)
{
    const QString key = table.toUpper() + u'(' + columns.join(u',') + u')';
    return keptOrTaken(context, key, [&](SqliteConnection &connection) {
        return SqliteTableDigest::ofColumns(connection, table, columns);
    });
}

int AccountingTableDigests::readCount()
{
    return digestsRead.load();
}
