#pragma once

#include "app/data/accounting/link/LinkedFileState.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QStringList>

#include <memory>

struct AccountingChangesWatch;

// Follows the linked accounting file, written in place by the accounting program or by this
// application, by what changed in the tables the application reads (QuarvoComptaFileCheck::
// tables()): a save that changes none of them is nothing to read again, a save that changes some
// names them. A file renamed over the linked one is not its concern (QuarvoCompta::
// followFileOnDisk links it anew).
//
// Each linking starts with a digest of every table read (SqliteTableDigest). Once the file, or
// its write-ahead log, has been written and left for LinkedFileState::settleNs, it is looked at
// on the accounting worker: SQLite's data version on the worker's write connection tells
// whether any other connection wrote it since the last look; when none did, the writes were this
// application's own (its marks and registrations, made on that connection) and nothing is to be
// read again; otherwise the tables whose digest changed are told. The digests are taken again at
// each look, so that the application's own writes never count as another program's; the reads
// that follow a look share them (AccountingTableDigests). Interface
// thread; the digests are read on the worker.
class AccountingFileChanges
{
public:
    // What a look found.
    struct Look
    {
        // The file was looked at: what it holds is followed from now on.
        bool followed = false;
        // The file, read at the look before, could not be read now (damaged, no longer an
        // accounting file): it is to be examined as a file put there anew.
        bool unreadable = false;
        // The accounting program held the file: nothing was looked at.
        bool locked = false;
        // The tables read whose rows another program changed since the last look.
        QStringList changed;
    };

    static AccountingFileChanges &shared();

    // Whether a look is due: the linking has no digests yet, or the file (or its log) was
    // written since the last look and left for LinkedFileState::settleNs. A few microseconds:
    // the stamps of the file and its log (and their headers, for a look made within the instant
    // of their last write).
    bool due();
    // Looks at the linked file (above). A look superseded, or one that met the file held by the
    // accounting program, follows nothing and is due again.
    QCoro::Task<Look> look();

    // Back to the state of a new run (tests run several starts).
    void reset();

private:
    AccountingFileChanges();

    std::shared_ptr<AccountingChangesWatch> _watch;
    // The linking last looked at (0: none).
    quint64 _followedFor = 0;
    // The linking whose last look could not read the file (0: none).
    quint64 _unreadFor = 0;
    // The file and its log as the last look found them.
    LinkedFileState _seen;
};
