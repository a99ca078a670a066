/*
 * Stops a restore by killing the process that runs it, and turns the own database into lines of
 * text that can be compared before and after. The child signals over its standard output that it
 * has reached the requested row, and the parent kills it only then.
 */
#include "tests/backup/InterruptedRestore.h"

#include "common/core/sql/RowMap.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QProcess>

bool killRestorePartWay(const QString &ownDatabase, const QString &accounting,
                        const QString &backup, int pauseAt, QString *failure)
{
#ifdef BACKUP_RESTORE_CHILD
    QProcess child;
    child.start(QStringLiteral(BACKUP_RESTORE_CHILD),
                {ownDatabase, accounting, backup, QStringLiteral("1"), QString::number(pauseAt)});
    if (!child.waitForStarted(30000)) {
        *failure = QStringLiteral("the child did not start");
        return false;
    }
    QByteArray said;
    // Output can arrive in pieces, so it is gathered until the whole word is there. The wait gives
    // up when the child exits or stays silent for 60 seconds.
    while (!said.contains("paused") && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    if (!said.contains("paused")) {
        *failure = QString::fromUtf8(said + child.readAllStandardError());
        child.kill();
        child.waitForFinished(30000);
        return false;
    }
    child.kill();
    // A killed process reports CrashExit. A normal exit would mean that the child ended by itself,
    // with its transaction no longer open.
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::CrashExit) {
        *failure = QStringLiteral("the child was not killed");
        return false;
    }
    return true;
#else
    *failure = QStringLiteral("no child program on this platform");
    return false;
#endif
}

QStringList everyTableOfTheOwnDatabase()
{
    SqliteConnection &db = sqlite::connection();
    QStringList lines{
        QStringLiteral("user_version=") +
        db.query(QStringLiteral("PRAGMA user_version")).first().valueAt(0).toString()};
    const QList<RowMap> tables = db.query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const RowMap &table : tables) {
        const QString name = table.valueAt(0).toString();
        lines.append(QStringLiteral("[") + name + u']');
        for (const RowMap &row : db.query(QStringLiteral("SELECT * FROM [") + name +
                                          QStringLiteral("] ORDER BY rowid"))) {
            QStringList values;
            // The type stands beside the value because integer 1 and text '1' both print as 1.
            for (const RowMap::Column column : row)
                values.append(column.name + u'=' + QString::fromLatin1(column.value.typeName()) +
                              u':' + column.value.toString());
            lines.append(values.join(QStringLiteral("; ")));
        }
    }
    return lines;
}
