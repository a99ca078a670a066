/*
 * Gives each backup test its own database and accounting file in a temporary place, with helpers
 * to query tables and compare files. The constructor redirects the support directory, then opens
 * the database and creates its tables; a test fills the accounting file and calls openAccounting
 * to link it. Connection, directory and preferences are shared by the process, so the destructor
 * undoes them for the next test.
 */
#include "tests/backup/BackupFixture.h"

#include "tests/backup/InterruptedRestore.h"

#include "app/data/schema/database.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QDir>
#include <QFile>

BackupTest::BackupTest()
    : accountingPath(current.filePath(QStringLiteral("rozurorad.db")))
{
    // Must come before the database is opened, whose file would otherwise be looked for in the
    // usual directory.
    pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    globalVar::userfileId = -1;
    sqlite::databaseInitialise(DatabaseFile::fileName());
    database::checkTable();
    database::updateTable();
    accounting = std::make_unique<AccountingDbBuilder>(accountingPath);
}

BackupTest::~BackupTest()
{
    AccountingFileLink::unlink();
    // SQLite cannot fully close a connection while prepared statements remain, so they go first.
    dbObject::releaseStatements();
    sqlite::database.reset();
    DataFolderLock::release();
    globalVar::userfileId = -1;
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
}

void BackupTest::openAccounting()
{
    // Closed before linking, so a test must have written its accounting rows by now.
    accounting->close();
    AccountingFileLink::link(accountingPath);
}

QString BackupTest::ownDatabaseFile()
{
    return pathUtils::dbSqlitePath() + QDir::separator() + DatabaseFile::fileName();
}

void BackupTest::exec(const QString &sql, const QVariantList &arguments)
{
    sqlite::connection().execute(sql, arguments);
}

QVariant BackupTest::scalar(const QString &sql, const QVariantList &arguments)
{
    const QList<RowMap> rows = sqlite::connection().query(sql, arguments);
    // Without a row the result is an invalid QVariant, which toLongLong turns into 0.
    return rows.isEmpty() ? QVariant() : rows.first().valueAt(0);
}

qint64 BackupTest::count(const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM [") + table + u']').toLongLong();
}

QStringList BackupTest::snapshot(const QString &table)
{
    QStringList lines;
    for (const RowMap &row : sqlite::connection().query(QStringLiteral("SELECT * FROM [") + table +
                                                        QStringLiteral("] ORDER BY Id"))) {
        QStringList values;
        // The type is part of each value, so the number 1 and the text "1" give different lines.
        for (const RowMap::Column column : row)
            values.append(column.name + u'=' + QString::fromLatin1(column.value.typeName()) + u':' +
                          column.value.toString());
        lines.append(values.join(QStringLiteral("; ")));
    }
    return lines;
}

QStringList BackupTest::everyTable()
{
    return everyTableOfTheOwnDatabase();
}

QByteArray BackupTest::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString BackupTest::withNowDates(const QString &text, const QRegularExpression &dates,
                                 const QDateTime &since)
{
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : dates.globalMatch(text)) {
        const QDateTime value = QDateTime::fromString(match.captured(u"date"),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // A date outside the run is kept: last does not move, so the next copy includes it.
        if (value < since || value > QDateTime::currentDateTime())
            continue;
        // For "ModDate":"2025-01-01 10:00:00.000" at the start, 11 characters are copied, "<now>"
        // is added and last becomes 34.
        result += text.mid(last, match.capturedStart(u"date") - last) + QStringLiteral("<now>");
        last = match.capturedEnd(u"date");
    }
    return result + text.mid(last);
}

QDateTime BackupTest::at(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}
