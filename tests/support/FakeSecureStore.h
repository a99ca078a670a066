#pragma once

#include "common/core/platform/SecureStore.h"

#include <QHash>

// In-memory SecureStore for tests. Each operation completes from the event loop, as the real
// keychain does. With `failing` set every operation fails.
class FakeSecureStore final : public SecureStore
{
public:
    QHash<QString, QString> entries;
    bool failing = false;
    int writeCount = 0;

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
};
