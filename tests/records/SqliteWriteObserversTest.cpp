// What a connection's write observers are told: every row a statement writes, and a table
// emptied whole as such (SQLite clears a table for a DELETE without a condition without
// telling its rows); and that an observer taken away while another thread writes never
// deadlocks with that writer.

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

class SqliteWriteObserversTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = fresh(QStringLiteral("observed.db"));
    }

    // A database of three tables: t and "logged" of three rows each, the latter with a trigger
    // (which makes SQLite delete its rows one by one), and "empty".
    std::shared_ptr<SqliteConnection> fresh(const QString &name)
    {
        auto made = SqliteConnection::open(dir.filePath(name));
        made->executeScript(
            QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
                           "CREATE TABLE logged (Id INTEGER PRIMARY KEY, v);"
                           "CREATE TABLE empty (Id INTEGER PRIMARY KEY, v);"
                           "CREATE TRIGGER logged_delete BEFORE DELETE ON logged "
                           "BEGIN SELECT 1; END;"
                           "INSERT INTO t (v) VALUES ('a'), ('b'), ('c');"
                           "INSERT INTO logged (v) VALUES ('a'), ('b'), ('c');"));
        return made;
    }

    // What the observers of `connection` were told of `write`, in order: "rows <table> <n>" for
    // n rows of a table told one after the other, "emptied <table>", and "end" for the end of a
    // transaction after them (an observer gathering each transaction's rows tells them then).
    static QStringList toldOf(SqliteConnection &connection, const std::function<void()> &write)
    {
        QStringList told;
        QString rowsOf;
        int rows = 0;
        const auto flushRows = [&] {
            if (rows > 0)
                told.append(QStringLiteral("rows %1 %2").arg(rowsOf).arg(rows));
            rows = 0;
        };
        const int key = connection.addWriteObserver(
            {.onRow =
                 [&](const char *table, qint64) {
                     if (rowsOf != QLatin1String(table))
                         flushRows();
                     rowsOf = QString::fromUtf8(table);
                     ++rows;
                 },
             .onEmptied =
                 [&](const char *table) {
                     flushRows();
                     told.append(QStringLiteral("emptied ") + QString::fromUtf8(table));
                 },
             .onEnd =
                 [&] {
                     flushRows();
                     if (!told.isEmpty() && told.last() != u"end")
                         told.append(QStringLiteral("end"));
                 }});
        write();
        flushRows();
        connection.removeWriteObserver(key);
        return told;
    }

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;
};

} // namespace

// A DELETE without a condition is told as the table emptied, whichever way it is run; one with a
// condition, or one SQLite carries out row by row (a trigger), tells its rows; a table already
// empty, nothing.
TEST_F(SqliteWriteObserversTest, aTableEmptiedWholeIsToldAsSuch)
{
    struct Case
    {
        const char *what;
        std::function<void(SqliteConnection &)> write;
        QStringList told;
    };
    const Case cases[] = {
        {"a statement without a condition",
         [](SqliteConnection &db) { db.execute(QStringLiteral("DELETE FROM t")); },
         {"emptied t", "end"}},
        {"the same in a script",
         [](SqliteConnection &db) { db.executeScript(QStringLiteral("DELETE FROM [t];")); },
         {"emptied t", "end"}},
        {"inside a transaction, a row written after it",
         [](SqliteConnection &db) {
             SqliteTransaction transaction(db);
             db.execute(QStringLiteral("DELETE FROM main.t"));
             db.execute(QStringLiteral("INSERT INTO t (v) VALUES ('d')"));
             transaction.commit();
         },
         {"emptied t", "rows t 1", "end"}},
        {"a condition",
         [](SqliteConnection &db) { db.execute(QStringLiteral("DELETE FROM t WHERE v <> 'b'")); },
         {"rows t 2", "end"}},
        {"a condition that every row meets",
         [](SqliteConnection &db) { db.execute(QStringLiteral("DELETE FROM t WHERE 1")); },
         {"rows t 3", "end"}},
        {"a table with a trigger",
         [](SqliteConnection &db) { db.execute(QStringLiteral("DELETE FROM logged")); },
         {"rows logged 3", "end"}},
        {"a table already empty",
         [](SqliteConnection &db) { db.execute(QStringLiteral("DELETE FROM empty")); },
         {}},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto connection = fresh(QStringLiteral("case%1.db").arg(++made));
        EXPECT_EQ(toldOf(*connection, [&] { c.write(*connection); }).join(u" | ").toStdString(),
                  c.told.join(u" | ").toStdString());
    }
}

// The last observer is taken away on one thread while another thread's statement writes a row:
// the observer's mutex and SQLite's are taken in one order, so both end.
TEST_F(SqliteWriteObserversTest, takingTheLastObserverAwayWhileAnotherThreadWritesEnds)
{
    // The writer's statement stops inside SQLite, before its row is written, until the remover
    // is on its way.
    struct Gate
    {
        std::atomic<bool> writing = false;
        std::atomic<bool> removing = false;
    };
    auto gate = std::make_shared<Gate>();
    sqlite3_create_function_v2(
        db->handle(), "gate", 0, SQLITE_UTF8, gate.get(),
        [](sqlite3_context *context, int, sqlite3_value **) {
            auto *shared = static_cast<Gate *>(sqlite3_user_data(context));
            shared->writing = true;
            const QDeadlineTimer limit(30000);
            while (!shared->removing && !limit.hasExpired())
                QThread::msleep(1);
            // Room for the remover to take what it takes first.
            QThread::msleep(100);
            sqlite3_result_int(context, 1);
        },
        nullptr, nullptr, nullptr);
    const int key = db->addWriteObserver({.onRow = [](const char *, qint64) {}});

    SqliteConnection *connection = db.get();
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> writerEnded = written->get_future();
    std::thread writer([connection, written] {
        connection->execute(QStringLiteral("INSERT INTO t (v) SELECT gate()"));
        written->set_value();
    });
    const QDeadlineTimer started(30000);
    while (!gate->writing && !started.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(gate->writing);
    auto removed = std::make_shared<std::promise<void>>();
    std::future<void> removerEnded = removed->get_future();
    std::thread remover([connection, key, gate, removed] {
        gate->removing = true;
        connection->removeWriteObserver(key);
        removed->set_value();
    });

    // Far longer than either takes; a deadlock never ends.
    const bool ended =
        writerEnded.wait_for(std::chrono::seconds(60)) == std::future_status::ready &&
        removerEnded.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended) {
        // Both threads are stuck on the connection: left to the process's end with it.
        writer.detach();
        remover.detach();
        new std::shared_ptr<SqliteConnection>(std::move(db));
        FAIL() << "the writer and the remover wait for each other";
    }
    writer.join();
    remover.join();
    EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) FROM t")).first().valueAt(0).toInt(), 4);
}

// The end of a transaction is told once its commit is written: a reader the observer wakes, on
// another connection, reads the rows committed instead of waiting for the writer (or finding
// the file locked), whether the transaction was explicit or a lone statement's.
TEST_F(SqliteWriteObserversTest, theEndIsToldOnceTheCommitIsWritten)
{
    const auto reader = SqliteConnection::open(dir.filePath(QStringLiteral("observed.db")));
    reader->setBusyTimeout(std::chrono::milliseconds(0));
    QStringList seen;
    const int key = db->addWriteObserver({.onEnd = [&] {
        try {
            seen.append(reader->query(QStringLiteral("SELECT COUNT(*) FROM t"))
                            .first()
                            .valueAt(0)
                            .toString());
        } catch (const std::exception &error) {
            seen.append(QString::fromUtf8(error.what()));
        }
    }});
    db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('d')"));
    {
        SqliteTransaction transaction(*db);
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('e')"));
        transaction.commit();
    }
    db->removeWriteObserver(key);
    EXPECT_EQ(seen.join(u" | ").toStdString(), "4 | 5");
}
