#include "common/core/backup/BackupFile.h"

#include "common/core/backup/BackupInfos.h"
#include "common/core/storage/fileUtils.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <nlohmann/json.hpp>

QString BackupFile::check(const QString &text, const QStringList &acceptedKinds,
                          const QString &appAlias)
{
    BackupInfos header;
    try {
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.toStdString());
        if (!document.is_object())
            return {};
        const auto member = document.find("backup");
        if (member == document.end() || !header.fromJson(*member))
            return {};
    } catch (const std::exception &error) {
        qWarning().noquote() << "backupUtils.loadFileAndCheck => error :" << error.what();
        return {};
    }
    if (header.appAlias != appAlias && !acceptedKinds.contains(header.appAlias))
        return {};
    return text;
}

QCoro::Task<QString> BackupFile::loadAndCheck(QString path, QStringList acceptedKinds,
                                              QString appAlias)
{
    co_return co_await QtConcurrent::run([path, acceptedKinds, appAlias] {
        const QString text = fileUtils::readText(path).value_or(QStringLiteral("Error"));
        return check(text, acceptedKinds, appAlias);
    });
}
