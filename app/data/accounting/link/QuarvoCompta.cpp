#include "app/data/accounting/link/QuarvoCompta.h"

#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/settings/SettingData.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"
#include "common/core/storage/openDialog.h"

#include <QDebug>
#include <QDir>

#include <exception>

namespace {

void notifyLinkChanged()
{
    if (QuarvoCompta::linkChanged)
        QuarvoCompta::linkChanged();
}

void diagnostic(const char *operation, const QString &error)
{
    qWarning().noquote()
        << QStringLiteral("**ERROR (QuarvoCompta.%1) => ").arg(QLatin1String(operation)) + error;
}

void diagnostic(const char *operation, const std::exception &error)
{
    diagnostic(operation, QString::fromUtf8(error.what()));
}

// The path rebuilt from its folder and its file name with the platform's separator.
QString rebuiltPath(const QString &path)
{
    return fileUtils::extractDirectory(path) + QDir::separator() + fileUtils::extractFileName(path);
}

} // namespace

QString QuarvoCompta::preferenceKey()
{
    // The settings read the same key: one definition for both.
    return SettingQuarvoComptaData::preferenceKey();
}

QString QuarvoCompta::loadPath()
{
    return PreferenceStore::shared().getString(preferenceKey()).value_or(QString());
}

bool QuarvoCompta::savePath(const QString &path)
{
    if (PreferenceStore::shared().setString(preferenceKey(), path))
        return true;
    diagnostic("savePath", QStringLiteral("the path could not be stored"));
    return false;
}

bool QuarvoCompta::dbExist()
{
    return fileUtils::fileExists(dbPath);
}

void QuarvoCompta::initPath()
{
    const QString remembered = loadPath();
    if (fileUtils::fileExists(remembered))
        dbPath = remembered;
    else if (fileUtils::fileExists(defaultLocation))
        dbPath = defaultLocation;
    else
        dbPath.clear();
}

void QuarvoCompta::dbConnection()
{
    initPath();
    if (dbExist()) {
        try {
            database = openFile(dbPath);
            // Checked before anything reads it: start-up goes on to read the company.
            const QString problem = QuarvoComptaFileCheck::problem(*database);
            if (!problem.isEmpty())
                diagnostic("dbConnection", QStringLiteral("not an accounting file: ") + problem);
            connected = problem.isEmpty();
            notifyLinkChanged();
            return;
        } catch (const std::exception &error) {
            // A file that exists but cannot be opened: start not connected rather than stop.
            diagnostic("dbConnection", error);
        }
    }
    connected = false;
    database.reset();
    notifyLinkChanged();
}

bool QuarvoCompta::dbCheckTables()
{
    if (!dbExist() || !database)
        return false;
    try {
        const QString problem = QuarvoComptaFileCheck::problem(*database);
        if (!problem.isEmpty())
            diagnostic("dbCheckTables", QStringLiteral("not an accounting file: ") + problem);
        return problem.isEmpty();
    } catch (const std::exception &error) {
        diagnostic("dbCheckTables", error);
        return false;
    }
}

bool QuarvoCompta::dbCheckConnect()
{
    connected = dbExist() && database && database->handle() && dbCheckTables();
    notifyLinkChanged();
    return connected;
}

QCoro::Task<QString> QuarvoCompta::dbSelectFile(FileDialogService &dialogs)
{
    QStringList extensions{QString::fromLatin1("db")};
    const std::optional<QString> chosen =
        co_await openDialog::show(dialogs, std::move(extensions),
                                  QString::fromUtf8("fichier de base de données de Quarvo Compta"));
    if (!chosen || !fileUtils::fileExists(*chosen))
        co_return QString();
    co_return *chosen;
}

bool QuarvoCompta::dbConnectToDataBaseFile(const QString &path)
{
    if (!fileUtils::fileExists(path))
        return false;
    // The chosen file is opened and checked on a connection of its own: only an accepted file
    // replaces the path, the remembered path and the connection in use.
    std::shared_ptr<SqliteConnection> candidate;
    try {
        candidate = openFile(path);
        const QString problem = QuarvoComptaFileCheck::problem(*candidate);
        if (!problem.isEmpty()) {
            diagnostic("dbConnectToDataBaseFile",
                       QStringLiteral("not an accounting file: ") + problem);
            return false;
        }
    } catch (const std::exception &error) {
        diagnostic("dbConnectToDataBaseFile", error);
        return false;
    }
    savePath(path);
    dbPath = path;
    database = std::move(candidate);
    connected = true;
    notifyLinkChanged();
    return true;
}

std::shared_ptr<SqliteConnection> QuarvoCompta::openFile(const QString &path)
{
    return SqliteConnection::open(rebuiltPath(path), {.readOnly = false,
                                                      .create = false,
                                                      .busyTimeoutMs = busyTimeoutMs,
                                                      .statementDeadline = statementDeadline});
}

bool QuarvoCompta::hasAccountingTables(SqliteConnection &connection)
{
    return QuarvoComptaFileCheck::problem(connection).isEmpty();
}
