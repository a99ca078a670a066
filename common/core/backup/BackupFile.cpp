#include "common/core/backup/BackupFile.h"

#include "common/core/backup/BackupInfos.h"
#include "common/core/storage/fileUtils.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <nlohmann/json.hpp>

BackupFile::Checked BackupFile::checkWithHeader(const QString &text,
                                                const QStringList &acceptedKinds,
                                                const QString &appAlias)
{
    Checked checked;
    try {
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.toStdString());
        if (!document.is_object())
            return checked;
        const auto member = document.find("backup");
        if (member == document.end() || !checked.header.fromJson(*member))
            return checked;
    } catch (const std::exception &error) {
        qWarning().noquote() << "backupUtils.loadFileAndCheck => error :" << error.what();
        return checked;
    }
    if (checked.header.appAlias == appAlias || acceptedKinds.contains(checked.header.appAlias))
        checked.text = text;
    return checked;
}

QString BackupFile::check(const QString &text, const QStringList &acceptedKinds,
                          const QString &appAlias)
{
    return checkWithHeader(text, acceptedKinds, appAlias).text;
}

QString BackupFile::loadAndCheckNow(const QString &path, const QStringList &acceptedKinds,
                                    const QString &appAlias)
{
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
                                          const QString &appAlias)
{
    const QString text = fileUtils::readText(path).value_or(QStringLiteral("Error"));
    return BackupFile::checkWithHeader(text, acceptedKinds, appAlias);
}

} // namespace

QCoro::Task<BackupFile::Checked> BackupFile::loadAndCheckWithHeader(QString path,
                                                                    QStringList acceptedKinds,
                                                                    QString appAlias)
{
    QFuture<Checked> checked =
        QtConcurrent::run(&loadAndCheckHeaderNow, path, acceptedKinds, appAlias);
    co_return co_await checked;
}
