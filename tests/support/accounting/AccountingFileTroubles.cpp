#include "tests/support/accounting/AccountingFileTroubles.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

qint64 integerOf(sqlite3 *db, const char *sql, const QByteArray &argument = {})
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw AccountingFixtureError(sqlite3_errmsg(db));
    if (!argument.isNull())
        sqlite3_bind_text(statement, 1, argument.constData(), int(argument.size()),
                          SQLITE_TRANSIENT);
    qint64 value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace

AccountingFileLock::AccountingFileLock(const QString &path)
{
    // Waits for a read still running, as the accounting program does before it writes.
    if (sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_busy_timeout(_db, 10000) != SQLITE_OK ||
        sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw AccountingFixtureError(std::string("the lock cannot be taken: ") +
                                     sqlite3_errmsg(_db));
    _held = true;
}

AccountingFileLock::~AccountingFileLock()
{
    release();
    sqlite3_close_v2(_db);
}

void AccountingFileLock::release()
{
    if (!_held)
        return;
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    _held = false;
}

void damageTable(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        throw AccountingFixtureError("the file cannot be opened");
    }
    const qint64 pageSize = integerOf(db, "PRAGMA page_size");
    const qint64 root = integerOf(
        db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
        table.toUtf8());
    sqlite3_close_v2(db);
    if (pageSize <= 0 || root <= 1)
        throw AccountingFixtureError("no such table to damage");

    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((root - 1) * pageSize) ||
        file.write(QByteArray(int(pageSize), char(0x5A))) != pageSize)
        throw AccountingFixtureError("the page cannot be written");
}

void renameOver(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    if (error)
        throw AccountingFixtureError("the file cannot be renamed over: " + error.message());
}

QByteArray accountingFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void overwriteWithNoDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray(8192, 'x')) != 8192)
        throw AccountingFixtureError("the file cannot be overwritten");
}

ReplacedAccountingFile::ReplacedAccountingFile(const QString &linked)
    : _linked(linked)
    , _original(besideIt(QStringLiteral("original.db")))
{
    QFile::remove(_original);
    if (!QFile::copy(_linked, _original))
        throw AccountingFixtureError("the file cannot be copied");
}

void ReplacedAccountingFile::replace(const QString &name,
                                     const std::function<void(const QString &)> &change) const
{
    const QString path = besideIt(name);
    QFile::remove(path);
    if (!QFile::copy(_original, path))
        throw AccountingFixtureError("the file cannot be copied");
    if (change)
        change(path);
    renameOver(path, _linked);
}

QString ReplacedAccountingFile::besideIt(const QString &name) const
{
    return QFileInfo(_linked).dir().filePath(name);
}

void makeAnotherProvidersFile(const QString &path)
{
    sqlite3 *db = nullptr;
    const bool made =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db,
                     "UPDATE [COMPANY] SET [CompanyName] = 'Aide Plus', [SAP_RegistrationNo] = "
                     "'SAP 912 345 678'; INSERT INTO [COMPANY] ([Id], [Id_File], [CompanyName], "
                     "[SAP_RegistrationNo]) SELECT 1, 1, 'Aide Plus', 'SAP 912 345 678' WHERE "
                     "NOT EXISTS (SELECT 1 FROM [COMPANY])",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    if (!made)
        throw AccountingFixtureError("the file cannot be made another provider's: " + error);
}

std::vector<AccountingFileReplacement> refusedReplacements()
{
    return {
        {"another provider's file", makeAnotherProvidersFile},
        {"a copy whose companies cannot be read",
         [](const QString &path) { damageTable(path, QStringLiteral("COMPANY")); }, true},
        {"a file that is no database", overwriteWithNoDatabase, true},
    };
}
