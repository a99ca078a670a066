#pragma once

#include <QString>

class SqliteConnection;

// The identity of a data folder: the GUID of the one row of DATABASEINFO in its own database,
// written when the file was made (or, in a file whose row is missing or blank, the first time
// it is asked for). It is kept inside the file, so it follows the folder wherever it is moved,
// renamed, copied or restored from the disk; no backup of the application carries it and no
// restore changes it. What belongs to the folder outside it (its URSSAF credentials in the
// keychain, its linked accounting file in the preferences) is named after it, not after a path.
namespace DataFolderIdentity {

// The identity of the own database open on `connection`, made once when it has none; "" when
// it can neither be read nor made (a damaged or read-only file without one). Throws nothing.
QString read(SqliteConnection &connection);
// Gives the folder on `connection` a new identity (a copy of another folder becomes a folder of
// its own); "" with nothing changed when it cannot be written. Throws nothing.
QString renew(SqliteConnection &connection);
// The identity of the own database file at `path`, read without changing it; "" when the file
// is missing or cannot be read.
QString ofFile(const QString &path);

// The identity the folder whose own database is open on `connection`, at `ownFile`, takes at
// start-up: read (made once when missing); but a copy of a folder that this user last saw
// elsewhere, and whose own database is still there with the same identity, is given one of its
// own (`copiedFrom` then names the identity it had), the preferences named after the first
// identity carried over. Remembers, per identity, where its own database was last seen.
struct Settled
{
    QString identity;
    QString copiedFrom;
};
Settled settle(SqliteConnection &connection, const QString &ownFile);
// Records where the own database at `ownFile` (open on `connection`) is seen when its identity
// was never seen anywhere yet, without writing the file: the start-up does it with its other
// preference writes, so that a first start writes the preference file once.
void notePlace(SqliteConnection &connection, const QString &ownFile);

// The preference key of `name` for the data folder of identity `identity`:
// "datafolder_<identity>_<name>".
QString preferenceKey(const QString &identity, const QString &name);
// The preferences a copy keeps from the folder it was copied from.
inline constexpr const char *carriedPreferences[] = {"quarvo_compta_database_path"};

// The identity of the data folder in use, once the start-up has read it; "" before (and in
// tests that never start the application).
QString inForce();
void setInForce(const QString &identity);

} // namespace DataFolderIdentity
