#pragma once

#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "tests/support/TempCurrentDir.h"

// A data folder of the test's own, made the current folder: its own database made with the
// attribute store's tables, and its preference store; both let go at the end.
class OwnDataFolder
{
public:
    OwnDataFolder()
    {
        pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
        PreferenceStore::resetShared();
        globalVar::userfileId = -1;
        sqlite::databaseInitialise(DatabaseFile::fileName());
    }
    ~OwnDataFolder()
    {
        dbObject::releaseStatements();
        sqlite::database.reset();
        DataFolderLock::release();
        globalVar::userfileId = -1;
        PreferenceStore::resetShared();
        pathUtils::setApplicationSupportDirectory(QString());
    }
    OwnDataFolder(const OwnDataFolder &) = delete;
    OwnDataFolder &operator=(const OwnDataFolder &) = delete;

    TempCurrentDir current;
};
