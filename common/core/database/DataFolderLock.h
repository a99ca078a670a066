#pragma once

#include <QString>

// One running copy of the application per data folder: a lock file in the `appdatas` folder,
// taken before the own database is opened and held by the process until it ends (or takes the
// lock of another folder). The preference store is shared by every copy and needs no lock: it
// keeps another copy's keys (PreferenceStore); the data folder's database and files do.
//
// QLockFile does the work: the file names the holding process and the system keeps it locked
// while held (an advisory lock on Unix, a file no other program may delete on Windows). A lock
// whose process is gone (a crash, a kill) is taken over, whatever the file holds: one left
// empty or cut short by a kill while it was being written, one left read-only, one naming a
// process number that another program now has. Only a lock file naming another computer (a
// data folder on a network share) is left to its owner. It is never judged stale by its age: a
// copy may run for days. The lock is never followed through a link: what is not a plain file
// at its place (a link planted there) is removed, not written through, and nothing is changed
// at what it points to. Another copy is said to hold the folder only when a running process
// holds the lock file; a lock that cannot be taken for another reason is told with that reason
// and the file. UI thread only.
class DataFolderLock
{
public:
    enum class Outcome {
        // This process holds the folder's lock (also when it already did).
        taken,
        // Another running copy holds it.
        heldElsewhere,
        // The lock file cannot be made there (writing refused).
        refused,
        // The lock file could not be written: the disk is full.
        diskFull,
        // The lock file could not be made or written, for another reason.
        failed,
        // A lock file is there that no running copy holds, and that can be neither removed nor
        // taken over: the folder refuses writing (its rights, a read-only disk), so a lock
        // left by a copy that has ended stays.
        stuck,
        // A folder stands at the lock file's place (never removed: it may hold files).
        folderInPlace,
    };

    // The lock file of the data folder `appdatas`.
    static QString fileIn(const QString &appdatas);

    // Takes the lock of `appdatas` for this process; a lock held on another folder is let go
    // first.
    static Outcome take(const QString &appdatas);
    // Lets the held lock go (its file is removed); nothing when none is held.
    static void release();
    // The folder whose lock this process holds; empty when none.
    static QString heldFolder();

    // What the user reads when start-up stops on `outcome` for `appdatas`.
    static QString message(Outcome outcome, const QString &appdatas);
};
