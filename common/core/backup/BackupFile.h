#pragma once

#include "common/core/backup/BackupDocument.h"
#include "common/core/backup/BackupInfos.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

// Checks of a file chosen for a restore.
namespace BackupFile {

// The text when it decodes as JSON, has a readable "backup" header (BackupInfos::fromJson) and
// the header's appAlias is `appAlias` or one of `acceptedKinds`; "" otherwise. A text that
// does not decode prints "backupUtils.loadFileAndCheck => error : " and the reason.
QString check(const QString &text, const QStringList &acceptedKinds, const QString &appAlias);

// Reads the file as UTF-8 (an unreadable file reads as "Error") and checks it.
QString loadAndCheckNow(const QString &path, const QStringList &acceptedKinds,
                        const QString &appAlias);
// A checked file: its header and what the restore reads of it, decoded once.
struct Checked
{
    BackupInfos header;
    // Null when the file was refused.
    std::shared_ptr<BackupDocument> document;
    // Why it was refused, for the user, when the check found it in what the file holds (the
    // member, the row and the rule it breaks); empty otherwise.
    QString refusal;
    // Its header is that of a backup a restore takes (the application's own, or an accepted
    // kind), whatever else the check found: a refused file is then a backup that cannot be
    // restored, not a file of another kind.
    bool recognised = false;

    bool accepted() const { return document != nullptr; }
};
// The check of `check` on a UTF-8 text, keeping the decoded document. A text nested deeper
// than JsonDepth::limit is refused before it is decoded.
// The fields of the restored records are checked by `rules` (BackupDocument::decode).
Checked checkWithHeader(QByteArrayView utf8, const QStringList &acceptedKinds,
                        const QString &appAlias, const BackupFieldRules &rules = {});

// loadAndCheckNow on a worker thread: a backup file may hold tens of megabytes.
QCoro::Task<QString> loadAndCheck(QString path, QStringList acceptedKinds, QString appAlias);
// The file read as bytes and checked with checkWithHeader on a worker thread; the caller gets
// the header and the decoded document, never the text.
QCoro::Task<Checked> loadAndCheckWithHeader(QString path, QStringList acceptedKinds,
                                            QString appAlias, BackupFieldRules rules = {});

} // namespace BackupFile
