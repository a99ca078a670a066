#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/SqliteTransaction.h"

#include <QDateTime>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class SqliteConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = SqliteConnection::open(dir.filePath(QStringLiteral("layer.db")));
        db->executeScript(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, v);"
                                         "CREATE TABLE u (Id INTEGER PRIMARY KEY, "
                                         "Name TEXT NOT NULL UNIQUE);"));
    }

    // Binds `value`, stores it and reads it back with its SQLite type name.
    std::pair<QVariant, QString> roundTrip(const QVariant &value)
    {
        db->execute(QStringLiteral("DELETE FROM t"));
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {value});
        const RowMap row = db->query(QStringLiteral("SELECT v, typeof(v) AS type FROM t")).first();
        return {row.value(u"v"), row.value(u"type").toString()};
    }

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;
};

TEST_F(SqliteConnectionTest, bindsEachValueKindAsItsSqliteType)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
    struct Case
    {
        QVariant bound;
        QVariant stored;
        const char *type;
    };
    const Case cases[] = {
        {QVariant(), QVariant(), "null"},
        {true, qint64(1), "integer"},
        {false, qint64(0), "integer"},
        {42, qint64(42), "integer"},
        {qint64(-9007199254740993), qint64(-9007199254740993), "integer"},
        {2.5, 2.5, "real"},
        {QStringLiteral("Élodie ✓"), QStringLiteral("Élodie ✓"), "text"},
        {QString(), QString(), "text"},
        {QStringLiteral("true"), QStringLiteral("true"), "text"},
        {QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3), "blob"},
        {date, QStringLiteral("2024-03-05 09:07:03.045"), "text"},
    };
    for (const Case &c : cases) {
        const auto [value, type] = roundTrip(c.bound);
        EXPECT_EQ(value, c.stored) << c.bound.typeName();
        EXPECT_EQ(type, QString::fromLatin1(c.type)) << c.bound.typeName();
    }
}

TEST_F(SqliteConnectionTest, refusesValuesItCannotStore)
{
    try {
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QPoint(1, 2)});
        FAIL() << "a QPoint was bound";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_MISMATCH);
    }
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {}), SqlError);
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO t (v) VALUES (1)"), {2}), SqlError);
}

TEST_F(SqliteConnectionTest, oneTextHoldsOneStatement)
{
    EXPECT_THROW(db->query(QStringLiteral("SELECT 1; DROP TABLE t")), SqlError);
    EXPECT_NO_THROW(db->query(QStringLiteral("SELECT 1; -- trailing comment\n")));
    EXPECT_TRUE(db->query(QStringLiteral("SELECT v FROM t")).isEmpty());
    EXPECT_TRUE(db->query(QStringLiteral("  ")).isEmpty());
}

TEST_F(SqliteConnectionTest, errorsCarryCodeAndStatementButNeverValues)
{
    db->execute(QStringLiteral("INSERT INTO u (Name) VALUES (?)"), {QStringLiteral("secret-1")});
    const QString sql = QStringLiteral("INSERT INTO u (Name) VALUES (?)");
    try {
        db->execute(sql, {QStringLiteral("secret-1")});
        FAIL() << "duplicate accepted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(error.statement(), sql);
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("secret-1")));
    }
    try {
        db->query(QStringLiteral("SELECT v FROM missing"));
        FAIL() << "missing table accepted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_ERROR);
        EXPECT_TRUE(error.message().contains(QStringLiteral("missing")));
    }
}

TEST_F(SqliteConnectionTest, opensWithTheAskedAccess)
{
    EXPECT_THROW(SqliteConnection(dir.filePath(QStringLiteral("absent/x.db"))), SqlError);
    EXPECT_THROW(SqliteConnection(dir.filePath(QStringLiteral("new.db")), {.create = false}),
                 SqlError);

    SqliteConnection reader(dir.filePath(QStringLiteral("layer.db")), {.readOnly = true});
    EXPECT_EQ(reader.query(QStringLiteral("SELECT COUNT(*) FROM t")).size(), 1);
    try {
        reader.execute(QStringLiteral("INSERT INTO t (v) VALUES (1)"));
        FAIL() << "wrote through a read-only connection";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_READONLY);
    }
}

TEST_F(SqliteConnectionTest, waitsForTheBusyTimeoutThenReportsBusy)
{
    SqliteConnection other(dir.filePath(QStringLiteral("layer.db")), {.busyTimeoutMs = 50});
    SqliteTransaction holding(*db, SqliteTransaction::Mode::exclusive);
    try {
        other.query(QStringLiteral("SELECT * FROM t"));
        FAIL() << "read through an exclusive lock";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_BUSY);
    }
}

TEST_F(SqliteConnectionTest, reportsTheLastInsertAndTheChangedRows)
{
    db->execute(QStringLiteral("INSERT INTO t (Id, v) VALUES (40, 'a')"));
    EXPECT_EQ(db->lastInsertRowId(), 40);
    db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('b')"));
    EXPECT_EQ(db->lastInsertRowId(), 41);
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE t SET v = 'c'")), 2);
    EXPECT_EQ(db->changes(), 2);
}

TEST_F(SqliteConnectionTest, transactionRollsBackUnlessCommitted)
{
    {
        SqliteTransaction transaction(*db);
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('dropped')"));
        EXPECT_TRUE(db->inTransaction());
    }
    EXPECT_FALSE(db->inTransaction());
    {
        SqliteTransaction transaction(*db, SqliteTransaction::Mode::exclusive);
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('kept')"));
        transaction.commit();
    }
    const QList<RowMap> rows = db->query(QStringLiteral("SELECT v FROM t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(u"v"), QStringLiteral("kept"));
    EXPECT_THROW(
        {
            SqliteTransaction outer(*db);
            SqliteTransaction inner(*db);
        },
        SqlError);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(SqliteConnectionTest, transactionSurvivesAStatementThatRolledItBack)
{
    SqliteTransaction transaction(*db);
    db->execute(QStringLiteral("INSERT INTO u (Name) VALUES ('a')"));
    EXPECT_THROW(db->execute(QStringLiteral("INSERT OR ROLLBACK INTO u (Name) VALUES ('a')")),
                 SqlError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(db->query(QStringLiteral("SELECT * FROM u")).isEmpty());
}

TEST_F(SqliteConnectionTest, savepointsNestAndUndoOnlyTheirOwnPart)
{
    const auto values = [this] {
        QStringList found;
        for (const RowMap &row : db->query(QStringLiteral("SELECT v FROM t ORDER BY Id")))
            found.append(row.value(u"v").toString());
        return found;
    };
    {
        SqliteSavepoint outer(*db, QStringLiteral("unit"));
        EXPECT_TRUE(db->inTransaction());
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('outer')"));
        {
            SqliteSavepoint inner(*db, QStringLiteral("unit"));
            db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('undone')"));
        }
        {
            SqliteSavepoint inner(*db, QStringLiteral("unit"));
            db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('inner')"));
            inner.release();
        }
        EXPECT_TRUE(db->inTransaction());
        outer.release();
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(values(), QStringList({"outer", "inner"}));

    // Inside a transaction the savepoint is a point within it; the transaction decides.
    {
        SqliteTransaction transaction(*db);
        {
            SqliteSavepoint savepoint(*db, QStringLiteral("unit"));
            db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('later')"));
            savepoint.release();
        }
        EXPECT_TRUE(db->inTransaction());
    }
    EXPECT_EQ(values(), QStringList({"outer", "inner"}));
}

TEST_F(SqliteConnectionTest, rowsKeepColumnOrderAndDeclaredCase)
{
    db->executeScript(QStringLiteral("CREATE TABLE k (Id INTEGER PRIMARY KEY, IdKey TEXT, "
                                     "AddDate TEXT); INSERT INTO k VALUES (1, 'g', 'd');"));
    const RowMap row = db->query(QStringLiteral("SELECT addDate, Id, Idkey FROM k")).first();
    EXPECT_EQ(row.names(), (QStringList{QStringLiteral("AddDate"), QStringLiteral("Id"),
                                        QStringLiteral("IdKey")}));
    EXPECT_EQ(row.value(u"IdKey"), QStringLiteral("g"));
    EXPECT_FALSE(row.contains(u"idkey"));

    SqliteStatement repeated(*db, QStringLiteral("SELECT 1 AS a, 2 AS b, 3 AS a"));
    ASSERT_TRUE(repeated.step());
    EXPECT_EQ(repeated.row(),
              (RowMap{{QStringLiteral("a"), qint64(3)}, {QStringLiteral("b"), qint64(2)}}));
}

TEST_F(SqliteConnectionTest, statementRunsAgainAfterReset)
{
    SqliteStatement insert(*db, QStringLiteral("INSERT INTO t (v) VALUES (?)"));
    for (int value = 1; value <= 3; ++value) {
        insert.reset();
        insert.bind(1, value);
        EXPECT_FALSE(insert.step());
    }
    SqliteStatement select(*db, QStringLiteral("SELECT SUM(v) FROM t"));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.value(0), qint64(6));
    EXPECT_FALSE(select.step());
}

// A select that never produces its first row (its aggregate waits for a sequence without end),
// and one that streams rows without end.
const QString neverEnds = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT MAX(i) FROM n");
const QString streamsForever = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");

// The statement deadline ends a statement that SQLite works on for too long, whether it never
// gives a row or streams rows without end; the connection goes on working.
TEST_F(SqliteConnectionTest, aStatementPastItsDeadlineIsInterruptedAndTheNextOneRuns)
{
    db->setStatementDeadline(std::chrono::milliseconds(150));
    db->execute(QStringLiteral("INSERT INTO t (v) VALUES (7)"));
    const struct
    {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"no first row", [&] { db->query(neverEnds); }},
        {"rows without end", [&] { db->query(streamsForever, {}, [](const RowMap &) {}); }},
        {"in a script", [&] { db->executeScript(neverEnds + u';'); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "not interrupted";
        } catch (const SqlError &error) {
            EXPECT_EQ(error.primaryCode(), SQLITE_INTERRUPT);
            EXPECT_TRUE(error.message().contains(QStringLiteral("deadline of 150 ms")))
                << error.message().toStdString();
        }
        EXPECT_EQ(db->query(QStringLiteral("SELECT v FROM t")).first().value(u"v"), qint64(7));
    }
}

// Only SQLite's own work counts: a statement read slowly, row by row, is not interrupted
// while the reader takes its time between rows.
TEST_F(SqliteConnectionTest, theDeadlineCountsSqliteWorkNotTheTimeBetweenRows)
{
    db->setStatementDeadline(std::chrono::milliseconds(100));
    SqliteStatement rows(*db, QStringLiteral("SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3"));
    int read = 0;
    while (rows.step()) {
        ++read;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_EQ(read, 3);

    db->setStatementDeadline(std::chrono::milliseconds(0));
    EXPECT_EQ(db->statementDeadline().count(), 0);
    EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) AS n FROM t")).first().value(u"n"),
              qint64(0));
}

// Another thread can end the statement the connection is working on (a read that is no longer
// wanted); the statement ends as by its deadline.
TEST_F(SqliteConnectionTest, anotherThreadCanInterruptTheRunningStatement)
{
    std::atomic<bool> done = false;
    std::thread canceller([&] {
        // sqlite3_interrupt does nothing while no statement runs: ask until one stopped.
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            db->interrupt();
        }
    });
    try {
        db->query(neverEnds);
        ADD_FAILURE() << "not interrupted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_INTERRUPT);
        EXPECT_FALSE(error.message().contains(QStringLiteral("deadline")));
    }
    done = true;
    canceller.join();
    EXPECT_EQ(db->query(QStringLiteral("SELECT 2 AS n")).first().value(u"n"), qint64(2));
}

// A cancel flag raised by another thread ends the running statement and every later one until
// it is lowered or removed, even one that starts after it was raised (sqlite3_interrupt alone
// is forgotten when no statement runs); without a deadline the handler is installed for it.
TEST_F(SqliteConnectionTest, aRaisedCancelFlagEndsTheStatementsUntilItIsRemoved)
{
    std::atomic<bool> cancelled = false;
    db->setCancelFlag(&cancelled);
    EXPECT_EQ(db->query(QStringLiteral("SELECT 1 AS n")).first().value(u"n"), qint64(1));

    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancelled = true;
    });
    try {
        db->query(neverEnds);
        ADD_FAILURE() << "not ended";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_INTERRUPT);
    }
    raiser.join();
    EXPECT_THROW(db->query(neverEnds), SqlError) << "raised before the statement started";

    cancelled = false;
    EXPECT_EQ(db->query(QStringLiteral("SELECT 2 AS n")).first().value(u"n"), qint64(2));
    cancelled = true;
    db->setCancelFlag(nullptr);
    EXPECT_EQ(db->query(QStringLiteral("SELECT 3 AS n")).first().value(u"n"), qint64(3));
}

} // namespace
