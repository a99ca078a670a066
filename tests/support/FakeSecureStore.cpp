#include "tests/support/FakeSecureStore.h"

#include <QCoroTimer>

#include <chrono>

QCoro::Task<SecureStore::ReadResult> FakeSecureStore::read(QString key)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    if (failing)
        co_return ReadResult{ReadResult::Status::failed, {}};
    const auto found = entries.constFind(key);
    if (found == entries.cend())
        co_return ReadResult{ReadResult::Status::notFound, {}};
    co_return ReadResult{ReadResult::Status::found, *found};
}

QCoro::Task<bool> FakeSecureStore::write(QString key, QString value)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    if (failing)
        co_return false;
    ++writeCount;
    entries.insert(key, value);
    co_return true;
}

QCoro::Task<bool> FakeSecureStore::remove(QString key)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    if (failing)
        co_return false;
    entries.remove(key);
    co_return true;
}
