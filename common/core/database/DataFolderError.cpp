/*
 * Carries the failure message as UTF-8 in the exception base, with the folder beside it.
 */
#include "common/core/database/DataFolderError.h"

#include "common/core/storage/pathUtils.h"

DataFolderError::DataFolderError(const QString &folder)
    : std::runtime_error(pathUtils::folderCreationFailureMessage(folder).toStdString())
    , _folder(folder)
{
}

DataFolderError::DataFolderError(const QString &folder, const QString &message)
    : std::runtime_error(message.toStdString())
    , _folder(folder)
{
}

QString DataFolderError::message() const
{
    // Reverses the constructors' toStdString(), which encodes as UTF-8, so accents survive.
    return QString::fromUtf8(what());
}
