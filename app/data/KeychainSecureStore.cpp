#include "app/data/KeychainSecureStore.h"

#include <QDebug>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Jobs are owned here rather than deleted by QtKeychain, so that their result can be read
// after the finished signal has resumed the coroutine.
template <typename JobType>
std::unique_ptr<JobType> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<JobType>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// The job starts from the event loop, after the coroutine waits for its finished signal, so a
// backend that finishes at once cannot be missed.
QCoro::Task<void> run(QKeychain::Job &job)
{
    QMetaObject::invokeMethod(&job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(&job, &QKeychain::Job::finished);
}

void warnKeychain(const char *operation, const QString &key, const QKeychain::Job &job)
{
    qWarning().noquote() << QStringLiteral("KeychainSecureStore.%1(%2) => ERROR: %3")
                                .arg(QLatin1String(operation), key, job.errorString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : _service(std::move(service))
{
}

QCoro::Task<SecureStore::ReadResult> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError)
        co_return ReadResult{ReadResult::Status::found, job->textData()};
    if (job->error() == QKeychain::EntryNotFound)
        co_return ReadResult{ReadResult::Status::notFound, {}};
    warnKeychain("read", key, *job);
    co_return ReadResult{ReadResult::Status::failed, {}};
}

QCoro::Task<bool> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() == QKeychain::NoError)
        co_return true;
    warnKeychain("write", key, *job);
    co_return false;
}

QCoro::Task<bool> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return true;
    warnKeychain("remove", key, *job);
    co_return false;
}
