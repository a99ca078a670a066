/*
 * Checks a maintenance text for its marker line, picks out the lines holding SQL and runs them in
 * order on the main database. run() drives the other methods, and a guard object bars ATTACH on
 * the connection until run() returns. The result tells how far the script got.
 */
#include "app/data/maintenance/MaintenanceScript.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/StringExtension.h"

#include <sqlite3.h>

namespace {

// Keeps ATTACH from opening any other database file on the connection while it lives.
class NoAttachedDatabases
{
public:
    explicit NoAttachedDatabases(SqliteConnection &connection)
        : _handle(connection.handle())
        , _previous(sqlite3_limit(_handle, SQLITE_LIMIT_ATTACHED, 0))
    {
    }
    ~NoAttachedDatabases() { sqlite3_limit(_handle, SQLITE_LIMIT_ATTACHED, _previous); }
    // A copy would restore the limit when destroyed, while the first guard is still meant to hold.
    NoAttachedDatabases(const NoAttachedDatabases &) = delete;
    NoAttachedDatabases &operator=(const NoAttachedDatabases &) = delete;

private:
    sqlite3 *_handle;
    int _previous;
};

} // namespace

const QString MaintenanceScript::marker = QStringLiteral("** sqlite database update file **");

QStringList MaintenanceScript::lines(const QString &text)
{
    return StringExtension::removeChar13(text).split(u'\n');
}

bool MaintenanceScript::conforms(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first() == marker;
}

QStringList MaintenanceScript::statements(const QStringList &lines)
{
    QStringList found;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        // The semicolon may be anywhere in the line and the line is taken whole, so a statement
        // must stand complete on one line.
        if (lines.at(index).contains(u';'))
            found.append(lines.at(index));
    }
    return found;
}

MaintenanceScript::Run MaintenanceScript::run(const QString &text)
{
    Run result;
    const QStringList all = lines(text);
    if (!conforms(all))
        return result;
    SqliteConnection &db = sqlite::connection();
    // Named so that it lives until the function returns, on failure as well as on success.
    const NoAttachedDatabases ownDatabaseOnly(db);
    for (const QString &statement : statements(all)) {
        try {
            sqlite::execute(statement);
        } catch (const SqlError &error) {
            result.outcome = Run::Outcome::failed;
            result.error = error.message();
            return result;
        } catch (const std::exception &error) {
            result.outcome = Run::Outcome::failed;
            result.error = QString::fromUtf8(error.what());
            return result;
        }
        // Reached only after success: if the third of five statements fails, `executed` is 2 and
        // the last two are not tried.
        ++result.executed;
    }
    result.outcome = Run::Outcome::done;
    return result;
}
