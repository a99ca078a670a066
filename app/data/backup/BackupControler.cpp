#include "app/data/backup/BackupControler.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/sqlite.h"

#include <exception>

namespace {

// Every row of a table: no default conditions, no ordering, the table's own columns.
sqlDataSetOptions wholeTable(std::function<void(int)> onProgress)
{
    return {.defaultFilters = false,
            .onProgress = std::move(onProgress),
            .orderBy = false,
            .tableOnly = true};
}

constexpr QByteArrayView pieceEnd(", \n");

} // namespace

BackupControler::BackupControler()
    : customer(wholeTable(rowCallback()))
    , paymentrequest(wholeTable(rowCallback()))
    , paymentrequestdetail(-1, wholeTable(rowCallback()))
{
}

int BackupControler::lenght() const
{
    // The own tables are written straight from the database: their rows counted by their
    // id and GUID pairs, one to a row.
    return DataBackupControler::lenght() + accounting.userFiles.rows + accounting.customers.rows +
           accounting.invoices.rows + accounting.invoiceLines.rows +
           int(customer.keyGuidList.items().size() + paymentrequest.keyGuidList.items().size() +
               paymentrequestdetail.keyGuidList.items().size());
}

QCoro::Task<std::optional<BackupAccountingRows>>
BackupControler::readAccounting(BackupAccountingRead::Tables tables, QString waitingLine)
{
    if (!QuarvoCompta::connected)
        throw BackupError("aucun fichier de Quarvo Compta n'est ouvert");
    for (;;) {
        AccountingRead<BackupAccountingRows> read = co_await BackupAccountingRead::read(tables);
        if (!read.ok()) {
            tellWaiting(QString());
            throw BackupError(("le fichier de Quarvo Compta n'a pas pu être lu (" +
                               OutsideFailure::text(read.failure) + u')')
                                  .toStdString());
        }
        if (!read.value.locked) {
            tellWaiting(QString());
            co_return std::move(read.value);
        }
        // The accounting program holds its file: asked again at once (each read waits a
        // moment for the lock), until it lets the file go or the user closes the dialog.
        if (cancelled) {
            tellWaiting(QString());
            co_return std::nullopt;
        }
        tellWaiting(waitingLine);
    }
}

QCoro::Task<bool> BackupControler::prepareRestore()
{
    std::optional<BackupAccountingRows> read = co_await readAccounting(
        BackupAccountingRead::Tables::customerLinks,
        QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme : la "
                       "restauration commencera dès qu'il sera libéré. Rien n'a encore été "
                       "modifié ; cliquez sur Annuler pour y renoncer."));
    if (!read)
        co_return false;
    accounting = std::move(*read);
    customer.userfileKeys = accounting.userFiles.keys;
    customer.accountingCustomerKeys = accounting.customers.keys;
    co_return true;
}

QCoro::Task<void> BackupControler::loadDatas()
{
    // The accounting rows first: the stored links are brought up to date from them (the
    // realignment changes only the own database, so reading them before gives the same rows).
    // The accounting worker reads them while this thread reads the pairs of the requests and
    // their lines, which the realignment leaves alone (it rewrites their user files only), and
    // in the same pass what their realignment compares: when nothing writes the own database
    // meanwhile, as usual, the realignment then reads nothing again.
    QCoro::Task<std::optional<BackupAccountingRows>> reading = readAccounting(
        BackupAccountingRead::Tables::all,
        QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme : la "
                       "sauvegarde reprendra dès qu'il sera libéré. Fermez cette fenêtre pour y "
                       "renoncer."));
    const sqlRelink requestRelink = PaymentRequestUtils::idFileRelink();
    const sqlRelink lineRelink = PaymentRequestDetailUtils::idFileRelink();
    sqlRelink::Rows requestRows;
    sqlRelink::Rows lineRows;
    SqliteConnection::WriteMark beforeRows;
    std::exception_ptr keysFailure;
    try {
        beforeRows = sqlite::connection().writeMark();
        co_await fillKeysInSlices(paymentrequest, &requestRelink, &requestRows);
        co_await fillKeysInSlices(paymentrequestdetail, &lineRelink, &lineRows);
    } catch (...) {
        keysFailure = std::current_exception();
    }
    // Awaited whatever happened: the read uses this controller until it ends.
    std::optional<BackupAccountingRows> read = co_await reading;
    if (keysFailure)
        std::rethrow_exception(keysFailure);
    // Closed while the file was held or read: the build stops there.
    if (!read || cancelled)
        co_return;
    accounting = std::move(*read);

    // Each relink rewrites the rows of its table whose link changed, in one transaction: on a
    // worker thread, the event loop turning meanwhile (nothing else uses what was read until
    // it ends).
    co_await SqliteOffThread::run(sqlite::connection(), [&, this] {
        // Checked before the first relink writes: the rows read before are the tables' rows
        // only when nothing was written since; else they are read again.
        const bool unwritten = sqlite::connection().writeMark() == beforeRows;
        CustomerUtils::setIdKeyFromCompta(accounting.customers.keys);
        CustomerUtils::setIdFileFromCompta(accounting.customers.idFiles);
        PaymentRequestUtils::setIdFileFromCompta(accounting.invoices.idFiles,
                                                 unwritten ? &requestRows : nullptr);
        PaymentRequestDetailUtils::setIdFileFromCompta(accounting.invoiceLines.idFiles,
                                                       unwritten ? &lineRows : nullptr);
    });

    // What the relinking read is freed elsewhere (hundreds of thousands of rows at times).
    std::vector<std::shared_ptr<void>> relinked;
    relinked.push_back(std::make_shared<sqlRelink::Rows>(std::move(requestRows)));
    relinked.push_back(std::make_shared<sqlRelink::Rows>(std::move(lineRows)));
    releasedOffThread(std::move(relinked));

    // The customers' GUIDs are realigned: their pairs after it.
    co_await fillKeysInSlices(customer);
    co_await DataBackupControler::loadDatas();
}

void BackupControler::releaseLoadedRows()
{
    // The copies of the pairs the members were handed share them: dropped first, so that
    // the worker holds the last reference.
    customer.userfileKeys = {};
    customer.accountingCustomerKeys = {};
    paymentrequest.idFileGuids = {};
    paymentrequest.idCustomerGuids = {};
    paymentrequest.idInvoiceGuids = {};
    paymentrequestdetail.idFileGuids = {};
    paymentrequestdetail.idRequestGuids = {};
    paymentrequestdetail.idInvoiceDetailGuids = {};
    std::vector<std::shared_ptr<void>> held;
    held.push_back(std::make_shared<BackupAccountingRows>(std::exchange(accounting, {})));
    takeLoaded(customer, held);
    takeLoaded(paymentrequest, held);
    takeLoaded(paymentrequestdetail, held);
    releasedOffThread(std::move(held));
    DataBackupControler::releaseLoadedRows();
}

QCoro::Task<bool> BackupControler::toJson(bool loadData)
{
    co_return co_await guarded(
        "ERREUR (BackupControler.toJson)", [this, loadData]() -> QCoro::Task<bool> {
            if (loadData && !cancelled)
                co_await loadDatas();
            progressCount = 0;
            progressTotal = lenght();
            setBackupHeader();

            jsonText = QByteArrayLiteral("{\n");
            if (!cancelled) {
                jsonText += "\"backup\": " + backupInfos.toJsonString().toUtf8();
                jsonText += pieceEnd;
            }

            // The links each member writes, then room for the whole text.
            customer.userfileKeys = accounting.userFiles.keys;
            customer.accountingCustomerKeys = accounting.customers.keys;
            paymentrequest.idFileGuids = accounting.userFiles.keys;
            paymentrequest.idCustomerGuids = customer.keyGuidList;
            paymentrequest.idInvoiceGuids = accounting.invoices.keys;
            paymentrequestdetail.idFileGuids = accounting.userFiles.keys;
            paymentrequestdetail.idRequestGuids = paymentrequest.keyGuidList;
            paymentrequestdetail.idInvoiceDetailGuids = accounting.invoiceLines.keys;

            // The own tables' rows are written by workers, all at once, while this thread
            // waits for them in order; room in the text for what it writes itself.
            std::shared_ptr<BackupTableText> customerText;
            std::shared_ptr<BackupTableText> requestText;
            std::shared_ptr<BackupTableText> lineText;
            if (!cancelled) {
                customerText = startTableText(customer);
                requestText = startTableText(paymentrequest);
                lineText = startTableText(paymentrequestdetail);
                reserveText((customerText ? 0 : estimatedBytes(customer)) +
                            (requestText ? 0 : estimatedBytes(paymentrequest)) +
                            (lineText ? 0 : estimatedBytes(paymentrequestdetail)) +
                            estimatedBytes(appdatabase));
            }

            // Each member is written straight into the text, followed by ", \n" but the last.
            if (!cancelled && co_await appendMember(customer, customerText))
                jsonText += pieceEnd;
            if (!cancelled && co_await appendMember(paymentrequest, requestText))
                jsonText += pieceEnd;
            if (!cancelled && co_await appendMember(paymentrequestdetail, lineText))
                jsonText += pieceEnd;
            if (!cancelled)
                co_await appendMember(appdatabase);
            jsonText += "\n}";
            co_return !cancelled;
        });
}

QCoro::Task<bool> BackupControler::fromJson()
{
    co_return co_await guarded("ERREUR (BackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
        const std::shared_ptr<BackupDocument> document = co_await backupDocument();
        co_await importMember(customer, document->take("customer"));
        co_await importMember(appdatabase, document->take("database"));
        co_return true;
    });
}
