#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoroTask>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

class SqliteOffThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = SqliteConnection::open(dir.filePath(QStringLiteral("worker.db")));
        db->executeScript(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, v TEXT);"));
    }

    QStringList values()
    {
        QStringList result;
        for (const RowMap &row : db->query(QStringLiteral("SELECT v FROM t ORDER BY Id")))
            result.append(row.value(u"v").toString());
        return result;
    }

    // Waits on the calling thread until `flag` is raised, at most `ms`.
    static bool waitFor(const std::atomic<bool> &flag, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!flag && !deadline.hasExpired())
            QThread::msleep(2);
        return flag;
    }

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> db;
};

// The job runs on another thread: the caller's event loop turns while it waits (a job run in
// place would wait here for a timer that cannot fire), and what the job wrote is kept.
TEST_F(SqliteOffThreadTest, theEventLoopTurnsWhileTheJobRuns)
{
    std::atomic<bool> timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    Qt::HANDLE jobThread = nullptr;
    bool sawTimer = false;
    QCoro::waitFor(SqliteOffThread::run(*db, [&] {
        jobThread = QThread::currentThreadId();
        sawTimer = waitFor(timerFired, 30000);
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('job')"));
    }));
    EXPECT_TRUE(sawTimer);
    EXPECT_NE(jobThread, QThread::currentThreadId());
    EXPECT_EQ(values(), QStringList{QStringLiteral("job")});
}

// A statement another thread starts on the connection while the job runs waits for the job's
// end: it neither runs inside the job's transaction nor is undone with it.
TEST_F(SqliteOffThreadTest, anotherThreadsStatementWaitsUntilTheJobHasEnded)
{
    std::atomic<bool> inside = false;
    std::atomic<bool> otherWrote = false;
    std::thread other([&] {
        waitFor(inside, 30000);
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('other')"));
        otherWrote = true;
    });
    bool otherWroteInside = true;
    QCoro::waitFor(SqliteOffThread::run(*db, [&] {
        db->execute(QStringLiteral("BEGIN"));
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('undone')"));
        inside = true;
        // Long enough for the other thread's insert to run were it not held back.
        otherWroteInside = waitFor(otherWrote, 300);
        db->execute(QStringLiteral("ROLLBACK"));
    }));
    other.join();
    EXPECT_FALSE(otherWroteInside);
    EXPECT_EQ(values(), QStringList{QStringLiteral("other")});
}

// A failure of the job reaches the caller as it was thrown; the connection stays usable.
TEST_F(SqliteOffThreadTest, theJobsFailureIsThrownToTheCaller)
{
    // Caught inside a coroutine, as the callers do.
    const int code = QCoro::waitFor([&]() -> QCoro::Task<int> {
        try {
            co_await SqliteOffThread::run(
                *db, [&] { db->execute(QStringLiteral("INSERT INTO missing (v) VALUES (1)")); });
        } catch (const SqlError &error) {
            co_return error.primaryCode();
        }
        co_return SQLITE_OK;
    }());
    EXPECT_EQ(code, SQLITE_ERROR);
    db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('after')"));
    EXPECT_EQ(values(), QStringList{QStringLiteral("after")});
}

} // namespace
