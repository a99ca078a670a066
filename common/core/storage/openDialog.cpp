#include "common/core/storage/openDialog.h"

#include "common/core/platform/FileDialogService.h"
#include "common/core/storage/fileUtils.h"

#include <QFileInfo>

QCoro::Task<std::optional<QString>> openDialog::show(FileDialogService &service,
                                                     QStringList extensions, QString label)
{
    // The group is a named local: GCC 12 mishandles aggregate temporaries built inside a
    // co_await expression (it destroys their members before the callee has copied them).
    FileTypeGroup types{std::move(label), std::move(extensions)};
    QString initialFolder;
    co_return co_await service.openFile(std::move(types), std::move(initialFolder));
}

QCoro::Task<std::optional<QString>> openDialog::openJson(FileDialogService &service, QString label)
{
    // GCC 12 rejects a braced QStringLiteral list as an argument inside a coroutine.
    QStringList extensions{QString::fromLatin1("json")};
    co_return co_await show(service, std::move(extensions), std::move(label));
}

QCoro::Task<UpdateFileLoad> openDialog::loadUpdateDBFile(FileDialogService &service)
{
    QStringList extensions{QString::fromLatin1("update")};
    const std::optional<QString> path =
        co_await show(service, std::move(extensions), QString::fromUtf8("fichier de maintenance"));
    if (!path || !fileUtils::fileExists(*path))
        co_return UpdateFileLoad{};
    if (QFileInfo(*path).size() == 0)
        co_return UpdateFileLoad{UpdateFileLoad::Status::empty, {}};
    std::optional<QString> text = fileUtils::readText(*path);
    if (!text)
        co_return UpdateFileLoad{UpdateFileLoad::Status::unreadable, {}};
    if (text->isEmpty())
        co_return UpdateFileLoad{UpdateFileLoad::Status::empty, {}};
    co_return UpdateFileLoad{UpdateFileLoad::Status::loaded, std::move(*text)};
}
