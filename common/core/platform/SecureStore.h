#pragma once

#include <QString>

#include <QCoroTask>

// A secure key-value store for secrets (the platform's keychain). Texts are read, written and
// removed by key. No operation throws: a failure is a neutral result and a diagnostic line
// that names the key but never the stored value.
class SecureStore
{
public:
    struct ReadResult
    {
        enum class Status { found, notFound, failed };
        Status status = Status::failed;
        // The stored text when `status` is `found`, else empty.
        QString value;

        bool found() const { return status == Status::found; }
    };

    virtual ~SecureStore() = default;

    // The text stored under `key`; `notFound` when there is none, `failed` when the store
    // cannot be reached.
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    // Stores `value` under `key`, replacing what was there. True when stored.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    // Removes `key`. True when the key is gone afterwards (also when it was never there).
    virtual QCoro::Task<bool> remove(QString key) = 0;
};
