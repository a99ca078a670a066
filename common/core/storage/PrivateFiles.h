#pragma once

#include <QFileDevice>
#include <QString>

class ReplacingSaveFile;

// The application's files hold personal data (names, birth dates, addresses, bank details):
// on Unix they are kept to the user who runs it, folders rwx------ and files rw-------,
// whatever the process's umask. On Windows the profile's access rules apply and nothing is
// changed here.
namespace PrivateFiles {

constexpr QFileDevice::Permissions folderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions filePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates `path` and every missing folder above it, each kept to its user; folders that
// already exist are left as they are. True when the folder exists afterwards.
bool makeFolder(const QString &path);
// Keeps an existing folder or file to its user; false when its permissions cannot be set.
bool keepFolderToOwner(const QString &path);
bool keepFileToOwner(const QString &path);
// Keeps an open file to its user (for a QSaveFile, its temporary file, before the commit).
bool keepToOwner(QFileDevice &file);
// The same for the fresh file of a ReplacingSaveFile.
bool keepToOwner(ReplacingSaveFile &file);

} // namespace PrivateFiles
