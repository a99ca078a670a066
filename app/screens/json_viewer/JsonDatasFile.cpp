/*
 * Asks for a destination and writes the text there, as two separate steps: the caller awaits
 * choosePath, then passes a non-empty path to write.
 */
#include "app/screens/json_viewer/JsonDatasFile.h"

#include "common/core/storage/fileUtils.h"

#include <QDebug>

#include <exception>

FileTypeGroup JsonDatasFile::fileTypes()
{
    return {QStringLiteral("données d'inscription d'un client"), {QStringLiteral("json")}};
}

QCoro::Task<QString> JsonDatasFile::choosePath(FileDialogService &dialogs, QString name)
{
    // Lives in the coroutine's frame, as does name, taken by value, so both outlast the wait for
    // the dialog.
    const QString proposed = name + QStringLiteral(".json");
    try {
        const std::optional<QString> chosen =
            co_await dialogs.saveFile(fileTypes(), fileUtils::extractDirectory(proposed),
                                      fileUtils::extractFileName(proposed));
        co_return chosen.value_or(QString());
    } catch (const std::exception &error) {
        // The caller gets the same empty path as for a cancel; only the log tells them apart.
        qWarning().noquote() << "JsonDatasFile.choosePath => ERROR:" << error.what();
        co_return QString();
    }
}

bool JsonDatasFile::write(const QString &path, const QString &text, QString *error)
{
    return fileUtils::writeText(path, text, error);
}
