#pragma once

#include "common/core/platform/SecureStore.h"

// SecureStore over the platform keychain through QtKeychain (Windows Credential Manager,
// Secret Service on Linux, Keychain on macOS). QtKeychain's plain-file fallback is always
// switched off: when no secure backend answers, the operation fails.
class KeychainSecureStore final : public SecureStore
{
public:
    // `service` names the entries' owner in the keychain (the application alias by default).
    explicit KeychainSecureStore(QString service = QStringLiteral("quarvo_desk"));

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString _service;
};
