#pragma once

#include "app/data/backup/BackupAccountingRead.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "common/core/backup/DataBackupControler.h"

#include <optional>

// The application's backup: the customers, payment requests and request lines of the own
// database, with their links to the accounting file's user files, customers, invoices and
// invoice lines written as those rows' GUIDs, and the identity row. A restore reads back the
// customers and the identity row only.
//
// The accounting rows are read on the accounting worker (BackupAccountingRead), never
// on the interface thread: while the accounting program holds its file the operation waits,
// telling so through waitingCallback, until the file is free or the dialog is closed. Without
// a linked accounting file the backup and the restore fail before anything is written.
class BackupControler : public DataBackupControler
{
public:
    BackupControler();

    // What was read of the accounting file: its tables' id and GUID pairs, counts and user
    // files by id.
    BackupAccountingRows accounting;
    CustomerDataSet customer;
    PaymentRequestDataSet paymentrequest;
    PaymentRequestDetailDataSet paymentrequestdetail;

    // The file: "{\n", the header, the customers, the payment requests, their lines and the
    // identity rows (each piece followed by ", \n" but the last), "\n}".
    QCoro::Task<bool> toJson(bool loadData = false) override;
    // Restores the customers (merged by IdKey and ModDate, links turned back into this
    // installation's ids) and the identity row.
    QCoro::Task<bool> fromJson() override;
    // Reads the four accounting tables on the accounting worker, brings the stored links up to
    // date from them (BackupRelinking), then reads the own database at one moment: the id and
    // GUID pairs of the customers and requests (the links written in place of their ids) and
    // the count of the lines, on worker threads (toJson writes the rows straight from the
    // tables), and the base data sets. Of the accounting customers, invoices and invoice lines
    // only Id and Id_File are read: every row is there, with what the links and the header
    // need. Closed while the accounting file is held, it returns with nothing loaded. Throws
    // SqlError and BackupError.
    QCoro::Task<void> loadDatas() override;
    void releaseLoadedRows() override;
    int lenght() const override;
    // The identity row's and the customers' (their texts as long as any text a backup holds,
    // BackupFieldRules::anyTextBytes).
    BackupFieldRules restoredFields() const override;

protected:
    // The id and GUID pairs of the accounting user files and customers, handed to the
    // customer data set.
    QCoro::Task<bool> prepareRestore() override;

private:
    // The accounting identity each customer and request is written with, decided from the
    // own database at the backup's moment (BackupIdentities), on a worker thread.
    QCoro::Task<BackupIdentities> identitiesAtTheMoment();
    // The accounting read, asked again while the accounting program holds its file
    // (`waitingLine` told meanwhile); none when the dialog was closed meanwhile. Throws
    // BackupError when there is no file or it cannot be read.
    QCoro::Task<std::optional<BackupAccountingRows>>
    readAccounting(BackupAccountingRead::Tables tables, QString waitingLine);

    // The request lines in the moment read (their pairs are not needed: nothing links them).
    qsizetype _lineRows = 0;
    // The accounting identity each customer and request is written with.
    BackupIdentities _identities;
};
