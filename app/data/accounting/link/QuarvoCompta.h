#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class FileDialogService;
class SqliteConnection;

// The one process-wide link to the accounting program's SQLite file: where it is, whether it
// is open and accepted, and the open connection on which every accounting data set runs.
// Static members only; used from the UI thread.
//
// The accounting file belongs to the accounting program: it is opened read-write WITHOUT
// create, with a busy timeout (the accounting program may be writing to it) and a statement
// deadline, and nothing here creates, alters or drops anything in it. A file is accepted when
// it holds, as plain tables, every table that the accounting families read with every column
// they read (QuarvoComptaFileCheck; table names compared case-insensitively).
//
// Errors never leave these operations: they become the neutral result named below and a
// diagnostic line "**ERROR (QuarvoCompta.<operation>) => " followed by the error.
class QuarvoCompta
{
public:
    QuarvoCompta() = delete;

    // Full path of the accounting file in use; empty when none was found.
    static inline QString dbPath;
    // The file is open and (after the last check) holds the accounting tables.
    static inline bool connected = false;
    // The open accounting database, or none. Data sets keep the connection that was current
    // when they were constructed; replacing it here does not close theirs.
    static inline std::shared_ptr<SqliteConnection> database;
    // The accounting program's default location of its file (replaceable, for tests).
    static inline QString defaultLocation = QStringLiteral(
        "C:\\Données Halvern Software Development\\Quarvo Compta\\Data\\SQLite\\rozurorad.db");

    // How long a statement on the accounting file waits for the accounting program's lock.
    static constexpr int busyTimeoutMs = 5000;
    // How long SQLite may work on one statement of the accounting file before it is ended
    // with SqlError SQLITE_INTERRUPT, which its caller turns into its neutral result: a file
    // can hold a view that never ends. Given to each connection openFile opens afterwards.
    static inline std::chrono::milliseconds statementDeadline{30000};
    // Called after every operation that may have changed the link (dbConnection,
    // dbCheckConnect, a successful dbConnectToDataBaseFile): the accounting reader brings its
    // own connections in step. None by default.
    static inline std::function<void()> linkChanged;

    // The preference key of the remembered path: the installation prefix followed by
    // "quarvo_compta_database_path".
    static QString preferenceKey();
    // The remembered path; "" when none.
    static QString loadPath();
    // Remembers `path` in the per-user preference store; false when it could not be stored.
    static bool savePath(const QString &path);
    // Whether a file exists at dbPath (false for "").
    static bool dbExist();
    // dbPath := the remembered path when a file exists there, else the default location when
    // a file exists there, else "". The remembered value is not changed.
    static void initPath();
    // Start-up: initPath(); when the file exists, opens it and checks it (QuarvoComptaFileCheck)
    // before anything reads it: connected when it passes; when it fails, not connected with
    // the connection held, so that dbCheckConnect can accept it later. Otherwise, or when it
    // cannot be opened, not connected and no connection.
    static void dbConnection();
    // Whether the held connection's file exists and passes QuarvoComptaFileCheck.
    static bool dbCheckTables();
    // dbExist(), a connection held and dbCheckTables(); `connected` is set to the result.
    static bool dbCheckConnect();
    // The open-file dialog for an accounting file ("fichier de base de données de Quarvo
    // Compta", extension db); the chosen path when a file exists there, else "". The service
    // must outlive the task.
    static QCoro::Task<QString> dbSelectFile(FileDialogService &dialogs);
    // Makes `path` the accounting file when it is one; true when the link is then connected
    // to it. A path without a file, a file that cannot be opened or fails the check is
    // refused and changes nothing: the previous path, remembered path, connection and state
    // stay as they were, and no file is created.
    static bool dbConnectToDataBaseFile(const QString &path);

    // Opens the file at `path` read-write without create, with the busy timeout. Throws
    // SqlError when it cannot be opened.
    static std::shared_ptr<SqliteConnection> openFile(const QString &path);
    // Whether `connection` passes QuarvoComptaFileCheck: every table the accounting families
    // read, as a plain table with the columns they read. Throws SqlError when the file cannot
    // be read (not a database, ...).
    static bool hasAccountingTables(SqliteConnection &connection);
};
