// Start-up of the main database: the operations of class sqlite that open files.

#include "common/core/database/DataFolderError.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/LaunchMetrics.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/StartupTrace.h"
#include "common/core/storage/pathUtils.h"

#include <QDir>

namespace {

// The trace is best effort: a failed write is ignored.
void trace(const char *key, const QString &value)
{
    LaunchMetrics::addStringToSharedPreferencesJson(QString::fromLatin1(key), value);
}

const QString traced = QStringLiteral("trace");

} // namespace

void sqlite::databaseInitialise(const QString &fileName)
{
    databaseOpen(fileName);
    databaseCreateTables();
}

void sqlite::databaseOpen(const QString &fileName)
{
#ifdef Q_OS_WIN
    trace(StartupTrace::isWindows, QStringLiteral("true"));
#else
    trace(StartupTrace::isWindows, QStringLiteral("false"));
#endif
    pathUtils::initDataPath();
    trace(StartupTrace::dataPath, pathUtils::dbFilesPath());

    const QString sqliteFolder = pathUtils::dbSqlitePath();
    for (const QString &folder : pathUtils::dataFolders()) {
        if (!pathUtils::checkAndCreate(folder))
            throw DataFolderError(folder);
        if (folder == sqliteFolder)
            trace(StartupTrace::dbSqlitePath, sqliteFolder);
    }

    // A folder left readable by others by an earlier version is closed too: everything of the
    // application lies under it.
    PrivateFiles::keepFolderToOwner(pathUtils::dataPath());

    // One running copy per data folder: a second one stops here, before any database is
    // opened.
    const QString appdatas = pathUtils::dataPath();
    const DataFolderLock::Outcome lock = DataFolderLock::take(appdatas);
    if (lock != DataFolderLock::Outcome::taken)
        throw DataFolderError(appdatas, DataFolderLock::message(lock, appdatas));

    const QString path = sqliteFolder + QDir::separator() + fileName;
    trace(StartupTrace::dbPath, path);
    // SQLite is linked into the program; there is no library to load.
    trace(StartupTrace::sqliteInit, traced);
    database = SqliteConnection::open(path);
    OwnDatabaseDamage::watch(database);
    // Before anything is written: SQLite gives its journal files the database file's mode.
    PrivateFiles::keepFileToOwner(path);
    trace(StartupTrace::openDatabase, traced);
}

void sqlite::databaseCreateTables()
{
    StoreSchema::createMissingTables(*database, [](const char *key) { trace(key, traced); });
}
