/*
 * Decides whether a chosen file is a backup that a restore may take. Each entry point ends in
 * checkWithHeader, which decodes the text once, reads its header and compares the header's alias
 * with the accepted ones. The text versions give back the text itself or an empty one, the others
 * a Checked with the decoded document. The coroutines run the same synchronous check on a worker
 * thread.
 */
#include "common/core/backup/BackupFile.h"

#include "common/core/storage/fileUtils.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

BackupFile::Checked BackupFile::checkWithHeader(QByteArrayView utf8,
                                                const QStringList &acceptedKinds,
                                                const QString &appAlias,
                                                const BackupFieldRules &rules)
{
    Checked checked;
    QString error;
    nlohmann::ordered_json headerRead;
    std::shared_ptr<BackupDocument> document =
        BackupDocument::decode(utf8, &error, &checked.refusal, rules, &headerRead);
    // Also fills checked.header, so a caller can read the header of a file whose alias is not
    // accepted.
    const auto recognised = [&](const nlohmann::ordered_json &header) {
        return checked.header.fromJson(header) && (checked.header.appAlias == appAlias ||
                                                   acceptedKinds.contains(checked.header.appAlias));
    };
    // Without a document, the header that was read before decoding stopped can still tell a
    // damaged backup from a file of another kind.
    if (!document) {
        qWarning().noquote() << "backupUtils.loadFileAndCheck => error :" << error;
        checked.recognised = !headerRead.is_null() && recognised(headerRead);
        // An empty refusal here means the text did not decode as JSON; since its header was read,
        // the user is told the backup is incomplete or damaged.
        if (checked.recognised && checked.refusal.isEmpty())
            checked.refusal = QStringLiteral("le fichier est incomplet ou endommagé");
        return checked;
    }
    // A JSON object without a "backup" member gives a null header, which fromJson refuses: the
    // document is then dropped and refusal stays empty.
    checked.recognised = recognised(document->header());
    if (checked.recognised)
        checked.document = std::move(document);
    return checked;
}

QString BackupFile::check(const QString &text, const QStringList &acceptedKinds,
                          const QString &appAlias)
{
    return checkWithHeader(text.toUtf8(), acceptedKinds, appAlias).accepted() ? text : QString();
}

QString BackupFile::loadAndCheckNow(const QString &path, const QStringList &acceptedKinds,
                                    const QString &appAlias)
{
    // "Error" is not JSON, so an unreadable file is refused by the same path as a malformed one
    // and needs no case of its own.
    const QString text = fileUtils::readText(path).value_or(QStringLiteral("Error"));
    return check(text, acceptedKinds, appAlias);
}

QCoro::Task<QString> BackupFile::loadAndCheck(QString path, QStringList acceptedKinds,
                                              QString appAlias)
{
    // The future is made before the await: GCC 12 mishandles copies captured by a lambda
    // that is a temporary of an awaited expression.
    QFuture<QString> checked = QtConcurrent::run(&loadAndCheckNow, path, acceptedKinds, appAlias);
    co_return co_await checked;
}

namespace {

BackupFile::Checked loadAndCheckHeaderNow(const QString &path, const QStringList &acceptedKinds,
                                          const QString &appAlias, const BackupFieldRules &rules)
{
    // The check takes only a view, so these bytes must stay alive until it returns.
    const QByteArray bytes = fileUtils::readBytes(path).value_or(QByteArrayLiteral("Error"));
    return BackupFile::checkWithHeader(bytes, acceptedKinds, appAlias, rules);
}

} // namespace

QCoro::Task<BackupFile::Checked> BackupFile::loadAndCheckWithHeader(QString path,
                                                                    QStringList acceptedKinds,
                                                                    QString appAlias,
                                                                    BackupFieldRules rules)
{
    // The result holds the decoded document by pointer: awaiting it copies no rows.
    QFuture<Checked> checked =
        QtConcurrent::run(&loadAndCheckHeaderNow, path, acceptedKinds, appAlias, rules);
    co_return co_await checked;
}
