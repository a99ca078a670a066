#include "tests/attributes/AttributesFixture.h"

#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"

#include <QDir>

AttributesTest::AttributesTest()
{
    pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    globalVar::userfileId = -1;
    start();
}

AttributesTest::~AttributesTest()
{
    dbObject::releaseStatements();
    sqlite::database.reset();
    DataFolderLock::release();
    globalVar::userfileId = -1;
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
}

void AttributesTest::start()
{
    sqlite::databaseInitialise(DatabaseFile::fileName());
}

QString AttributesTest::databaseFile()
{
    return pathUtils::dbSqlitePath() + QDir::separator() + DatabaseFile::fileName();
}

QList<RowMap> AttributesTest::rows(const QString &sql, const QVariantList &arguments)
{
    return sqlite::connection().query(sql, arguments);
}

QVariant AttributesTest::scalar(const QString &sql, const QVariantList &arguments)
{
    const QList<RowMap> found = rows(sql, arguments);
    return found.isEmpty() ? QVariant() : found.first().valueAt(0);
}

qint64 AttributesTest::count(const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM [") + table + u']').toLongLong();
}

void AttributesTest::exec(const QString &sql, const QVariantList &arguments)
{
    sqlite::connection().execute(sql, arguments);
}
