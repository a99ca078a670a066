#include "app/data/backup/BackupControler.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"
#include "common/core/sql/SqliteOffThread.h"

namespace {

// Every row of a table: no default conditions, no ordering, the table's own columns.
sqlDataSetOptions wholeTable(std::function<void(int)> onProgress)
{
    return {.defaultFilters = false,
            .onProgress = std::move(onProgress),
            .orderBy = false,
            .tableOnly = true};
}

// What the backup needs of an accounting row beside its GUID: its id and its user file (the
// relinking); the rows are counted in the header. Nothing else of those tables is written.
const QStringList accountingLinkColumns{QStringLiteral("Id"), QStringLiteral("Id_File")};

constexpr QByteArrayView pieceEnd(", \n");

} // namespace

BackupControler::BackupControler()
    : compta_userfile(rowCallback())
    , compta_customer(wholeTable(rowCallback()))
    , compta_accountingdocument(wholeTable(rowCallback()))
    , compta_accountingdocumentdetail(-1, wholeTable(rowCallback()))
    , customer(wholeTable(rowCallback()))
    , paymentrequest(wholeTable(rowCallback()))
    , paymentrequestdetail(-1, wholeTable(rowCallback()))
{
    compta_userfile.sqlitedatabase = QuarvoCompta::database;
}

int BackupControler::lenght() const
{
    return DataBackupControler::lenght() + compta_userfile.length() + compta_customer.length() +
           compta_accountingdocument.length() + compta_accountingdocumentdetail.length() +
           customer.length() + paymentrequest.length() + paymentrequestdetail.length();
}

QCoro::Task<void> BackupControler::loadCustomerLinks()
{
    if (!compta_userfile.sqlitedatabase)
        throw BackupError("aucun fichier de Quarvo Compta n'est ouvert");
    co_await fillInSlices(compta_userfile);
    co_await fillInSlices(compta_customer, accountingLinkColumns);
    customer.userfileKeys = compta_userfile.keyGuidList;
    customer.accountingCustomerKeys = compta_customer.keyGuidList;
}

QCoro::Task<void> BackupControler::loadDatas()
{
    // The accounting rows first: the stored links are brought up to date from them (the
    // realignment changes only the own database, so reading them before gives the same rows).
    co_await loadCustomerLinks();
    co_await fillInSlices(compta_accountingdocument, accountingLinkColumns);
    co_await fillInSlices(compta_accountingdocumentdetail, accountingLinkColumns);

    // Each relink rewrites every row of its table in one transaction: on a worker thread,
    // the event loop turning meanwhile (the accounting data sets are only read there, and
    // nothing else uses them until it ends).
    co_await SqliteOffThread::run(sqlite::connection(), [this] {
        CustomerUtils::setIdKeyFromCompta(compta_customer.keyGuidList);
        CustomerUtils::setIdFileFromCompta(compta_customer.idFilesById());
        PaymentRequestUtils::setIdFileFromCompta(compta_accountingdocument.idFilesById());
        PaymentRequestDetailUtils::setIdFileFromCompta(
            compta_accountingdocumentdetail.idFilesById());
    });

    co_await fillInSlices(customer);
    co_await fillInSlices(paymentrequest);
    co_await fillInSlices(paymentrequestdetail);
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
    takeLoaded(compta_userfile, held);
    takeLoaded(compta_customer, held);
    takeLoaded(compta_accountingdocument, held);
    takeLoaded(compta_accountingdocumentdetail, held);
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
            customer.userfileKeys = compta_userfile.keyGuidList;
            customer.accountingCustomerKeys = compta_customer.keyGuidList;
            paymentrequest.idFileGuids = compta_userfile.keyGuidList;
            paymentrequest.idCustomerGuids = customer.keyGuidList;
            paymentrequest.idInvoiceGuids = compta_accountingdocument.keyGuidList;
            paymentrequestdetail.idFileGuids = compta_userfile.keyGuidList;
            paymentrequestdetail.idRequestGuids = paymentrequest.keyGuidList;
            paymentrequestdetail.idInvoiceDetailGuids = compta_accountingdocumentdetail.keyGuidList;
            if (!cancelled)
                reserveText(estimatedBytes(customer) + estimatedBytes(paymentrequest) +
                            estimatedBytes(paymentrequestdetail) + estimatedBytes(appdatabase));

            // Each member is written straight into the text, followed by ", \n" but the last.
            if (!cancelled && co_await appendMember(customer))
                jsonText += pieceEnd;
            if (!cancelled && co_await appendMember(paymentrequest))
                jsonText += pieceEnd;
            if (!cancelled && co_await appendMember(paymentrequestdetail))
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
        progressCount = 0;
        progressTotal = 0;
        const std::shared_ptr<BackupDocument> document = co_await backupDocument();
        countBackupRows(*document);

        co_await loadCustomerLinks();
        co_await importMember(customer, document->take("customer"));
        co_await importMember(appdatabase, document->take("database"));
        co_return true;
    });
}
