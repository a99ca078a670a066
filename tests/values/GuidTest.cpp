#include "common/core/values/Guid.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QDateTime>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Timestamp of a version-1 UUID, in 100 ns since 1582-10-15.
quint64 timestampOf(const QString &uuid)
{
    const QString hex = uuid.mid(15, 3) + uuid.mid(9, 4) + uuid.mid(0, 8);
    return hex.toULongLong(nullptr, 16);
}

TEST(Guid, isALowerCaseVersionOneUuidOfTheRfcVariant)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (int i = 0; i < 50; ++i) {
        const QString uuid = Guid::get();
        ASSERT_EQ(uuid.size(), 36);
        EXPECT_TRUE(form.match(uuid).hasMatch()) << uuid.toStdString();
        // Random node id: the multicast bit of its first octet is set.
        EXPECT_TRUE(uuid.mid(24, 2).toUInt(nullptr, 16) & 0x01) << uuid.toStdString();
    }
}

TEST(Guid, carriesTheCurrentTime)
{
    constexpr quint64 gregorianToUnix = 0x01B21DD213814000ULL;
    const quint64 msecs = (timestampOf(Guid::get()) - gregorianToUnix) / 10'000;
    const qint64 drift = qint64(msecs) - QDateTime::currentMSecsSinceEpoch();
    EXPECT_LT(std::abs(drift), 5'000);
}

TEST(Guid, neverRepeatsAndAlwaysMovesForward)
{
    std::unordered_set<std::string> seen;
    seen.reserve(100'000);
    quint64 previous = 0;
    for (int i = 0; i < 100'000; ++i) {
        const QString uuid = Guid::get();
        ASSERT_TRUE(seen.insert(uuid.toStdString()).second) << uuid.toStdString();
        const quint64 timestamp = timestampOf(uuid);
        ASSERT_GT(timestamp, previous);
        previous = timestamp;
    }
}

TEST(Guid, staysUniqueAcrossThreads)
{
    constexpr int threads = 4;
    constexpr int perThread = 5'000;
    std::vector<std::vector<QString>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i)
                made[std::size_t(t)].push_back(Guid::get());
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    std::set<QString> all;
    for (const auto &list : made)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), std::size_t(threads * perThread));
}

} // namespace
