#pragma once

#include "app/data/accounting/worker/AccountingRead.h"
#include "app/data/backup/BackupIdentities.h"
#include "common/core/records/linkPrimaryKeyGuid.h"

#include <QHash>

#include <QCoroTask>

#include <chrono>

// What the backup and the restore read of one table of the accounting file: the id and GUID
// pairs of its rows, which turn the stored links into GUIDs and back, and for a backup its
// rows' count (the header's) and each row's user file by its id (the relinking).
struct BackupAccountingTable
{
    linkPrimaryKeyGuidList keys;
    int rows = 0;
    // Id_File by Id (the first row of an Id); look ids up with value(id, -1).
    QHash<qint64, qint64> idFiles;
};

// What the backup and the restore read of the accounting file: its user files, customers,
// invoices and invoice lines. Nothing else of those tables is written.
struct BackupAccountingRows
{
    // The accounting program held its file for longer than the read waits: nothing was read.
    bool locked = false;
    BackupAccountingTable userFiles;
    BackupAccountingTable customers;
    BackupAccountingTable invoices;
    BackupAccountingTable invoiceLines;
    // For a backup: which of its records the local ones are, and whose file it is.
    BackupAccountingIdentities identities;
};

// The read of BackupAccountingRows on the accounting worker, so that the window never
// waits for the accounting program's lock. One read transaction on a read-only connection of
// its own to the linked file, which waits at most `lockWait` for the lock: a file held longer
// gives `locked`, for the caller to tell the user and ask again.
namespace BackupAccountingRead {

enum class Tables {
    // The user files' and customers' pairs alone: what a restore turns back into ids.
    customerLinks,
    // Every table, counted, with its user files by id: what a backup writes and relinks.
    all,
};

// How long one read waits for the accounting program's lock before it gives `locked`.
inline std::chrono::milliseconds lockWait{250};

// Asks for the read (interface thread); the file is the link's (QuarvoCompta::dbPath).
QCoro::Task<AccountingRead<BackupAccountingRows>> read(Tables tables);

// The read itself, on any thread. Throws SqlError when the file cannot be read.
BackupAccountingRows readNow(const QString &path, std::chrono::milliseconds deadline,
                             std::chrono::milliseconds lockWait, Tables tables);

} // namespace BackupAccountingRead
