#include "common/core/storage/UnheldFiles.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UnheldFiles {

bool hold(int descriptor)
{
#ifdef Q_OS_UNIX
    return descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
#else
    return descriptor >= 0;
#endif
}

Removal removeUnlessHeld(const QString &path)
{
    Removal removal;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        removal.error = std::error_code(errno, std::generic_category());
        return removal;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        removal.outcome = errno == EWOULDBLOCK ? Removal::Outcome::held : Removal::Outcome::failed;
        removal.error = std::error_code(errno, std::generic_category());
        ::close(descriptor);
        return removal;
    }
    // Still the file at the path, not one a starting process made there since.
    // Filled by fstat and lstat.
    struct stat opened;
    struct stat atPath;
    if (::fstat(descriptor, &opened) != 0 || ::lstat(name.constData(), &atPath) != 0 ||
        opened.st_dev != atPath.st_dev || opened.st_ino != atPath.st_ino) {
        removal.outcome = Removal::Outcome::held;
    } else if (::unlink(name.constData()) == 0) {
        removal.outcome = Removal::Outcome::removed;
    } else {
        removal.error = std::error_code(errno, std::generic_category());
    }
    // Closing lets the advisory lock go.
    ::close(descriptor);
#else
    // A read-only file cannot be deleted: writable again, it is judged as any other.
    if (QFileInfo::exists(path) && !QFileInfo(path).isWritable())
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(path);
    if (file.remove()) {
        removal.outcome = Removal::Outcome::removed;
    } else if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        removal.error = std::make_error_code(std::errc::permission_denied);
    } else {
        // Windows does not delete a file another process has open.
        removal.outcome = Removal::Outcome::held;
    }
#endif
    return removal;
}

} // namespace UnheldFiles
