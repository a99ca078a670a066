#include "common/core/storage/ReplacingSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

QString freshNameBeside(const QString &path)
{
    const QFileInfo target(path);
    return target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".") +
                                 QUuid::createUuid().toString(QUuid::Id128) +
                                 QStringLiteral(".tmp"));
}

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

ReplacingSaveFile::ReplacingSaveFile(const QString &path)
    : QSaveFile(freshNameBeside(path))
    , _target(path)
{
}

ReplacingSaveFile::~ReplacingSaveFile()
{
    // A committed fresh file that could not take the path's place is not left behind.
    if (_committed)
        QFile::remove(fileName());
}

bool ReplacingSaveFile::commit()
{
    if (!QSaveFile::commit())
        return false;
    _committed = true;
    // rename(2), and MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows: the entry at the
    // path is replaced as it is, a link included.
    std::error_code error;
    std::filesystem::rename(nativePath(fileName()), nativePath(_target), error);
    if (error) {
        setErrorString(QString::fromStdString(error.message()));
        return false;
    }
    _committed = false;
    return true;
}
