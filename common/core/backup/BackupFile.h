#pragma once

#include "common/core/backup/BackupInfos.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

// Checks of a file chosen for a restore.
namespace BackupFile {

// The text when it decodes as JSON, has a readable "backup" header (BackupInfos::fromJson) and
// the header's appAlias is `appAlias` or one of `acceptedKinds`; "" otherwise. A text that
// does not decode prints "backupUtils.loadFileAndCheck => error : " and the reason.
QString check(const QString &text, const QStringList &acceptedKinds, const QString &appAlias);

// Reads the file as UTF-8 (an unreadable file reads as "Error") and checks it.
QString loadAndCheckNow(const QString &path, const QStringList &acceptedKinds,
                        const QString &appAlias);
// A checked file: its text ("" when refused) and its header.
struct Checked
{
    QString text;
    BackupInfos header;
};
Checked checkWithHeader(const QString &text, const QStringList &acceptedKinds,
                        const QString &appAlias);

// loadAndCheckNow on a worker thread: a backup file may hold tens of megabytes.
QCoro::Task<QString> loadAndCheck(QString path, QStringList acceptedKinds, QString appAlias);
// The same with the header read, so that a caller does not decode the text again.
QCoro::Task<Checked> loadAndCheckWithHeader(QString path, QStringList acceptedKinds,
                                            QString appAlias);

} // namespace BackupFile
