#include "common/core/storage/ReplacingSaveFile.h"

#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/UnheldFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// ".<file name>.<32 hexadecimal digits>.tmp", and the toolkit's six letters or digits after it
// while its own file has no name of its own yet.
const QRegularExpression &freshNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\.(.+)\.[0-9a-f]{32}\.tmp(\.[A-Za-z0-9]{6})?$)"));
    return pattern;
}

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

// Renames `from` over `to` (rename(2), MoveFileEx replacing an existing entry on Windows): the
// entry at `to` is replaced as it is, a link included. On Unix the folder is then flushed, so
// that the new entry is on the disk. The system's error when refused.
std::error_code replaceEntry(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error)
        return error;
#ifdef Q_OS_UNIX
    // The file's bytes were flushed by the commit; the folder holds the entry that names them.
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Some file systems cannot flush a folder (EINVAL): the rename stands all the same.
    if (descriptor < 0 || (::fsync(descriptor) != 0 && errno != EINVAL))
        qWarning().noquote() << "ReplacingSaveFile => the folder could not be flushed:"
                             << QString::fromLocal8Bit(folder);
    if (descriptor >= 0)
        ::close(descriptor);
#endif
    return {};
}

} // namespace

ReplacingSaveFile::ReplacingSaveFile(const QString &path)
    : _file(freshNameBeside(path))
    , _target(path)
{
}

ReplacingSaveFile::~ReplacingSaveFile()
{
    // A committed fresh file that could not take the path's place is not left behind.
    if (_committed)
        QFile::remove(_file.fileName());
}

bool ReplacingSaveFile::open(QIODevice::OpenMode mode)
{
    if (_file.open(mode)) {
        // Held while it is written: removeLeftoversIn leaves it alone.
        UnheldFiles::hold(_file.handle());
        return true;
    }
    _failed = Step::write;
    return false;
}

qint64 ReplacingSaveFile::write(const char *data, qint64 size)
{
    const qint64 written = _file.write(data, size);
    if (written != size)
        _failed = Step::write;
    return written;
}

bool ReplacingSaveFile::keepToOwner()
{
    return PrivateFiles::keepToOwner(_file);
}

bool ReplacingSaveFile::commit()
{
    if (!_file.commit()) {
        _failed = Step::write;
        return false;
    }
    _committed = true;
    _replaceError = replaceEntry(_file.fileName(), _target);
    if (_replaceError) {
        _failed = Step::replace;
        return false;
    }
    _committed = false;
    return true;
}

QString ReplacingSaveFile::errorString() const
{
    if (_failed == Step::replace)
        return QString::fromStdString(_replaceError.message());
    return _file.errorString();
}

QString ReplacingSaveFile::targetNameOfFresh(const QString &fileName)
{
    const QRegularExpressionMatch match = freshNamePattern().match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

int ReplacingSaveFile::removeLeftoversIn(const QString &folder, const OwnTarget &isOwnTarget)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = targetNameOfFresh(entry.fileName());
        if (target.isEmpty() || !isOwnTarget || !isOwnTarget(target))
            continue;
        const UnheldFiles::Removal removal = UnheldFiles::removeUnlessHeld(entry.filePath());
        if (removal.outcome == UnheldFiles::Removal::Outcome::removed) {
            qDebug().noquote()
                << "ReplacingSaveFile => a file left by an interrupted write removed:"
                << entry.filePath();
            ++removed;
        }
    }
    return removed;
}
