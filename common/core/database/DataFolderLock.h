#pragma once

#include <QString>

// One running copy of the application per data folder: a lock file in the `appdatas` folder,
// taken before the own database is opened and held by the process until it ends (or takes the
// lock of another folder). The preference store is shared by every copy and needs no lock: it
// keeps another copy's keys (PreferenceStore); the data folder's database and files do.
//
// QLockFile does the work: the file names the holding process, the system keeps it locked while
// held, and a lock whose process is gone (a crash, a kill) is taken over. A lock file left
// read-only is made writable first, so that one whose process is gone can still be taken over.
// It is never judged stale by its age: a copy may run for days. UI thread only.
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
        // A lock file is there that can be neither removed nor taken over: the folder refuses
        // writing, so a lock left by a copy that has ended stays.
        stuck,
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
