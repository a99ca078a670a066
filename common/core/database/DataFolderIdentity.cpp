/*
 * Gives a data folder its identity, a GUID stored in the first row of its own database, and tells
 * a copied folder from a moved one. The user's preferences remember, under a key built from the
 * identity, the path where that database was last seen. settle() compares this path with the
 * present one and either keeps the identity, updating the path, or renews it. Database errors
 * caught here are logged and become an empty identity, which callers must take as "unknown".
 */
#include "common/core/database/DataFolderIdentity.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/values/Guid.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>

namespace {

QString folderIdentityInForce;

// The lowest Id decides which row counts, so reading and writing address the same one even if the
// table holds several.
const QString firstRowGuid =
    QStringLiteral("SELECT [Id], [GUID] FROM [DATABASEINFO] ORDER BY [Id] LIMIT 1");

void identityDiagnostic(const char *operation, const std::exception &error)
{
    qWarning().noquote()
        << QStringLiteral("DataFolderIdentity.%1() => ERROR:").arg(QLatin1String(operation))
        << error.what();
}

// Writes `guid` into the first row, or a first row with it; true when written.
bool writeIdentity(SqliteConnection &connection, const QString &guid)
{
    const QList<RowMap> rows = connection.query(firstRowGuid);
    if (rows.isEmpty()) {
        connection.execute(QStringLiteral("INSERT INTO [DATABASEINFO] ([AddDate], [ModDate], "
                                          "[Version], [GUID]) VALUES(datetime('now','localtime'), "
                                          "datetime('now','localtime'), 1, ?)"),
                           {guid});
        return true;
    }
    // Only a count of 1 passes for written; otherwise read() and renew() return an empty string
    // rather than a GUID the database does not hold.
    return connection.execute(QStringLiteral("UPDATE [DATABASEINFO] SET [GUID] = ?, [ModDate] = "
                                             "datetime('now','localtime') WHERE [Id] = ?"),
                              {guid, rows.first().value(QStringLiteral("Id"))}) == 1;
}

// Where the own database of an identity was last seen by this user.
const QString ownFileName = QStringLiteral("ownfile");

QString comparablePath(const QString &path)
{
    // The canonical path resolves links, so one file reached by two routes compares equal. Qt
    // returns it empty for a file that does not exist, hence the absolute path instead.
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString guidOf(SqliteConnection &connection)
{
    const QList<RowMap> rows = connection.query(firstRowGuid);
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("GUID")).toString();
}

} // namespace

QString DataFolderIdentity::read(SqliteConnection &connection)
{
    try {
        // Trimmed first, so a GUID of blanks counts as missing and is replaced by a new one.
        const QString stored = guidOf(connection).trimmed();
        if (!stored.isEmpty())
            return stored;
        const QString made = Guid::get();
        return writeIdentity(connection, made) ? made : QString();
    } catch (const std::exception &error) {
        identityDiagnostic("read", error);
        return {};
    }
}

QString DataFolderIdentity::renew(SqliteConnection &connection)
{
    try {
        const QString made = Guid::get();
        return writeIdentity(connection, made) ? made : QString();
    } catch (const std::exception &error) {
        identityDiagnostic("renew", error);
        return {};
    }
}

QString DataFolderIdentity::ofFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    try {
        // Opened read-only and never created, since this may be another folder's database; the
        // short busy timeout keeps a locked one from delaying the caller for long.
        SqliteConnection file(path, {.readOnly = true, .create = false, .busyTimeoutMs = 250});
        return guidOf(file).trimmed();
    } catch (const std::exception &error) {
        identityDiagnostic("ofFile", error);
        return {};
    }
}

DataFolderIdentity::Settled DataFolderIdentity::settle(SqliteConnection &connection,
                                                       const QString &ownFile)
{
    const QString identity = read(connection);
    if (identity.isEmpty())
        return {};
    PreferenceStore &preferences = PreferenceStore::shared();
    const QString here = comparablePath(ownFile);
    // Empty when this user has no recorded place for the identity; the present path is then simply
    // noted below.
    const QString seen =
        preferences.getString(preferenceKey(identity, ownFileName)).value_or(QString());
    // Seen elsewhere, and still there: two folders, one copied from the other. The copy
    // becomes a folder of its own, so that nothing one of them does to what is named after the
    // identity (its credentials forgotten or replaced) reaches the other.
    if (!seen.isEmpty() && seen != here && ofFile(seen) == identity) {
        // Example: G was seen at /a/own.db and is now opened at /b/own.db. If /a/own.db still
        // holds G, /b gets a new identity H and G's recorded place stays /a. If /a/own.db is gone,
        // ofFile() returns an empty string, the folder counts as moved and keeps G.
        const QString renewed = renew(connection);
        if (!renewed.isEmpty()) {
            for (const char *carried : carriedPreferences) {
                const QString name = QString::fromLatin1(carried);
                // Copied, not moved: the entries under the old identity still serve the original
                // folder.
                if (const std::optional<QString> value =
                        preferences.getString(preferenceKey(identity, name)))
                    preferences.setString(preferenceKey(renewed, name), *value);
            }
            preferences.setString(preferenceKey(renewed, ownFileName), here);
            return {.identity = renewed, .copiedFrom = identity};
        }
    }
    if (seen != here)
        preferences.setString(preferenceKey(identity, ownFileName), here);
    return {.identity = identity};
}

void DataFolderIdentity::notePlace(SqliteConnection &connection, const QString &ownFile)
{
    // Unlike read(), this never creates an identity: without a stored one there is nothing to
    // note.
    QString identity;
    try {
        identity = guidOf(connection).trimmed();
    } catch (const std::exception &error) {
        identityDiagnostic("notePlace", error);
    }
    if (identity.isEmpty())
        return;
    PreferenceStore &preferences = PreferenceStore::shared();
    const QString key = preferenceKey(identity, ownFileName);
    // A place already recorded stays, because settle() needs the earlier path to recognise a copy.
    if (!preferences.contains(key))
        preferences.setString(key, comparablePath(ownFile));
}

QString DataFolderIdentity::preferenceKey(const QString &identity, const QString &name)
{
    // Identity G and name "ownfile" give "datafolder_G_ownfile", so folders with different
    // identities keep separate entries.
    return QStringLiteral("datafolder_") + identity + u'_' + name;
}

QString DataFolderIdentity::inForce()
{
    // Empty until setInForce() has been called; the value is shared by the whole process.
    return folderIdentityInForce;
}

void DataFolderIdentity::setInForce(const QString &identity)
{
    folderIdentityInForce = identity;
}
