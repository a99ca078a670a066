#pragma once

#include "common/core/platform/SecureStore.h"

#include <QHash>
#include <QObject>

// An in-memory keychain for runs of the whole application. Each operation completes from the
// event loop, as the real keychain does. While `holdReads` is on, reads wait until release():
// a run can stop the start-up at its credentials step (the loading view stays up).
class HarnessSecureStore : public QObject, public SecureStore
{
    Q_OBJECT
public:
    QHash<QString, QString> entries;
    bool holdReads = false;

    // Holds the credentials the URSSAF stand-in accepts, under the keys of the data folder of
    // identity `folder` (AppHarness::prepareOwnDatabase gives it); without one, under the keys
    // an earlier release shared between every folder.
    void holdTestServerCredentials(const QString &folder = QString());

    int pendingReads() const { return _pending; }
    // Lets the held reads go on (and the next ones).
    void release();

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

signals:
    void released();

private:
    int _pending = 0;
};
