#include "tests/support/app/HarnessSecureStore.h"

#include "app/data/api/ApiAccessDatas.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

void HarnessSecureStore::holdTestServerCredentials(const QString &folder)
{
    entries.insert(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), folder),
                   QStringLiteral("test-client-id"));
    entries.insert(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), folder),
                   QStringLiteral("test-client-secret"));
}

void HarnessSecureStore::release()
{
    holdReads = false;
    emit released();
}

QCoro::Task<SecureStore::ReadResult> HarnessSecureStore::read(QString key)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    if (holdReads) {
        ++_pending;
        co_await qCoro(this, &HarnessSecureStore::released);
        --_pending;
    }
    const auto found = entries.constFind(key);
    if (found == entries.cend())
        co_return ReadResult{ReadResult::Status::notFound, {}};
    co_return ReadResult{ReadResult::Status::found, *found};
}

QCoro::Task<bool> HarnessSecureStore::write(QString key, QString value)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    entries.insert(key, value);
    co_return true;
}

QCoro::Task<bool> HarnessSecureStore::remove(QString key)
{
    using namespace std::chrono_literals;
    co_await QCoro::sleepFor(0ms);
    entries.remove(key);
    co_return true;
}
