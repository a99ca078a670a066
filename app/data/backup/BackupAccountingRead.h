#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"
#include "app/data/accounting/worker/AccountingRead.h"
#include "common/core/database/userfileModel.h"
#include "common/core/records/RowList.h"
#include "common/core/records/linkPrimaryKeyGuid.h"

#include <QCoroTask>

#include <chrono>

// What the backup and the restore read of the accounting file: the id and GUID pairs of its
// user files, customers, invoices and invoice lines, which turn the stored links into GUIDs
// and back, and for a backup the rows themselves (Id and Id_File only, the user files whole),
// which the relinking and the header's row count use.
struct BackupAccountingRows
{
    // The accounting program held its file for longer than the read waits: nothing was read.
    bool locked = false;
    RowList<userfileModel> userFiles;
    linkPrimaryKeyGuidList userFileKeys;
    RowList<QuarvoComptaCustomerModel> customers;
    linkPrimaryKeyGuidList customerKeys;
    RowList<QuarvoComptaAccountingDocumentModel> invoices;
    linkPrimaryKeyGuidList invoiceKeys;
    RowList<QuarvoComptaAccountingDocumentDetailModel> invoiceLines;
    linkPrimaryKeyGuidList invoiceLineKeys;
};

// The read of BackupAccountingRows on the accounting worker, so that the window never
// waits for the accounting program's lock. One read transaction on a read-only connection of
// its own to the linked file, which waits at most `lockWait` for the lock: a file held longer
// gives `locked`, for the caller to tell the user and ask again.
namespace BackupAccountingRead {

enum class Tables {
    // The user files' and customers' pairs, without rows: what a restore turns back into ids.
    customerLinks,
    // Every table, rows included: what a backup writes and relinks.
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
