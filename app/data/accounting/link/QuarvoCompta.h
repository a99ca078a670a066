#pragma once

#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqliteConnection.h"
#include "host/platform/Platform.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FileDialogService;

// The one process-wide link to the accounting program's SQLite file: where it is, whether it
// is accepted, and which linking of it this is. It holds no connection: every connection to
// the file lives on the accounting worker's thread (AccountingWorker), which opens its own
// from the link's fields. Static members only; used from the UI thread.
//
// The accounting file belongs to the accounting program: it is opened read-write WITHOUT
// create, with a busy timeout (the accounting program may be writing to it) and a statement
// deadline, and nothing here creates, alters or drops anything in it. A file is accepted when
// it holds, as plain tables, every table that the accounting families read with every column
// they read (QuarvoComptaFileCheck; table names compared case-insensitively).
//
// Errors never leave these operations: they become the neutral result named below and a
// diagnostic line "**ERROR (QuarvoCompta.<operation>) => " followed by the error.
//
// The operations that open the file (connectAsync, checkConnectAsync, connectToFileAsync) open
// and check it on the accounting worker thread and close it again there, so the window never
// waits for the accounting program's lock; only the outcome is applied on the interface
// thread.
class QuarvoCompta
{
public:
    QuarvoCompta() = delete;

    // What opening and checking a file found. Made on any thread (examine); applied on the
    // interface thread.
    struct Examination
    {
        // The file could be opened read-write without create (the connection is closed again
        // once checked, on the thread that examined it).
        bool opened = false;
        // Why the file is not an accounting file (a table or column missing, ...); "" when it
        // is one or when it could not be read.
        QString problem;
        // The same, for the user, in French ("la table CUSTOMER n'y est pas").
        QString problemForUser;
        // The file could not be read: locked by the accounting program past the busy timeout,
        // damaged, missing.
        std::optional<FailureKind> failure;
        // The technical text of the problem or failure, for the diagnostic output.
        QString error;
        // Which file was examined (identity, size, last write), as found at the path before
        // it was opened (and after it was closed, when still the same file); none when no file
        // was there.
        std::optional<platform::FileStamp> file;

        bool accepted() const { return opened && problem.isEmpty() && !failure; }
        // Busy for now: worth another attempt later.
        bool locked() const { return failure == FailureKind::locked; }
    };

    // Full path of the accounting file in use; empty when none was found.
    static inline QString dbPath;
    // The file is open and (after the last check) holds the accounting tables.
    static inline bool connected = false;
    // Which linking of a file this is: a new value (newLinkId) each time a file is taken as the
    // link (start-up, reconnection, the user's choice), kept while the refresh's checks find
    // the same file; 0 while no file is held (none found, or it could not be read). A file
    // refused as not an accounting file is held, checked again at each refresh, but not
    // connected. The worker reopens its connections when it changes.
    static inline quint64 linkId = 0;
    // The accounting program's default location of its file (replaceable, for tests).
    static inline QString defaultLocation = QStringLiteral(
        "C:\\Données Halvern Software Development\\Quarvo Compta\\Data\\SQLite\\rozurorad.db");

    // Why the last attempt to link or check the file found no usable file (locked, damaged,
    // not an accounting file); none after a success or while no file exists. Shown by the
    // dashboard's not-connected panel.
    static inline std::optional<FailureKind> lastFailure;
    // Why the file held (dbPath) is not an accounting file, for the user, while it is held but
    // not connected; "" otherwise. Shown by the dashboard's not-connected panel with the path.
    static inline QString refusal;
    // The file held (dbPath) as the examination that took it found it: its identity, size and
    // last write. The worker's connections read that file; another identity at the path means
    // the file was replaced (an accounting program that saves by renaming a new file over it, a
    // restore: followFileOnDisk). None while no file is held.
    static inline std::optional<platform::FileStamp> linkedFile;

    // How long a statement on the accounting file waits for the accounting program's lock
    // (replaceable, for tests).
    static inline int busyTimeoutMs = 5000;
    // How long a write of URSSAF columns waits for it: a busy file keeps the write for later.
    static inline int writeBusyTimeoutMs = 1000;
    // The largest string or blob read from the file: a crafted file cannot make the program
    // copy hundreds of megabytes for one row.
    static constexpr int lengthLimit = 16 * 1024 * 1024;
    // How long SQLite may work on one statement of the accounting file before it is ended
    // with SqlError SQLITE_INTERRUPT, which its caller turns into its neutral result: a file
    // can hold a view that never ends. Given to each connection opened afterwards.
    static inline std::chrono::milliseconds statementDeadline{30000};
    // Called after every operation that may have changed the link (connectAsync,
    // checkConnectAsync, a successful choice of file): the accounting worker brings its own
    // connections in step. None by default.
    static inline std::function<void()> linkChanged;
    // Called when a file becomes the connected link, by any road (start-up, reconnection, a
    // user's choice, a check that accepts a file refused before): the shell refreshes every
    // figure and list once. None by default.
    static inline std::function<void()> linked;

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
    // The open-file dialog for an accounting file ("fichier de base de données de Quarvo
    // Compta", extension db); the chosen path when a file exists there, else "". The service
    // must outlive the task.
    static QCoro::Task<QString> dbSelectFile(FileDialogService &dialogs);
    // Start-up and reconnection, off the interface thread: initPath(); when the file exists,
    // it is opened and checked on the accounting worker, then, on the interface thread: accepted,
    // it becomes the link (connected); refused (not an accounting file), it is held but not
    // connected; unreadable (locked, damaged), not connected, `lastFailure` saying why. With
    // no file, not connected and nothing held. Gives whether the link is connected.
    static QCoro::Task<bool> connectAsync();
    // The check of the linked file at a refresh, off the interface thread. A file gone or no
    // longer an accounting file disconnects the link; a file that cannot be read now (locked,
    // damaged) leaves the link as it is, the failure given back for the caller to tell.
    // Gives the examination (not opened when nothing was linked).
    static QCoro::Task<Examination> checkConnectAsync();
    // How the file at dbPath stands against the one the link examined (linkedFile).
    enum class FileOnDisk {
        // Nothing held, or the file examined, written in place or not (what changed in it is
        // followed by AccountingFileChanges).
        same,
        // Another file (another identity: renamed over it), or none any more.
        replaced,
    };
    // A look at the file's stamp, nothing opened. Interface thread.
    static FileOnDisk fileOnDisk();
    // Before each act that posts to URSSAF or writes into the file, and at the link keeper's
    // runs: when another file was put at the path (fileOnDisk), it is examined and taken as
    // at start-up (examineAgain). Gives whether the link was taken anew or let go.
    static QCoro::Task<bool> followFileOnDisk();
    // The file at dbPath examined again and taken as at start-up: accepted, it is linked anew (a
    // new linkId: the worker reopens its connections on it, and everything that reads the file
    // reads it again: the provider, the invoices, the customers, the home page); not an
    // accounting file, held but not connected; damaged or gone, let go (`lastFailure` says why).
    // One the accounting program holds is left as it is and looked at again the next time.
    // Gives whether the link was taken anew or let go.
    static QCoro::Task<bool> examineAgain();
    // Makes `path` the accounting file when it is one: the chosen file is opened and checked on
    // the worker; only an accepted file replaces the link and the remembered path. True when
    // the link is then connected to it. A path without a file, a file that cannot be opened or
    // fails the check is refused and changes nothing: the previous path, remembered path, link
    // and state stay as they were, and no file is created.
    static QCoro::Task<bool> connectToFileAsync(QString path);

    // Opens `path` with `options` and checks it against the accounting families' statements
    // (QuarvoComptaFileCheck::statements(), made on the interface thread: the families read
    // the link's fields). Any thread; touches none of the link's fields. Never throws.
    static Examination examine(const QString &path, const SqliteOpenOptions &options,
                               const QStringList &statements);
    // The options of a connection to the accounting file: read-write without create (or
    // read-only), the busy timeout, the statement deadline, the length limit, and the
    // schema not trusted.
    static SqliteOpenOptions fileOptions(bool readOnly, int busyTimeout,
                                         std::chrono::milliseconds deadline);
    // The same with the link's current busy timeout and deadline (interface thread).
    static SqliteOpenOptions fileOptions();
    // A link id never given before in this process.
    static quint64 newLinkId();
};
