#include "common/core/globals/AppStore.h"

#include <QDir>

bool AppStore::fromWindows()
{
    return fromWindowsFolder(QDir::currentPath());
}

bool AppStore::fromWindowsFolder(const QString &currentFolder)
{
    return currentFolder.toUpper().contains(QLatin1String("SYSTEM32"));
}
