#include "app/data/backup/BackupControler.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupRelinking.h"
#include "app/data/settings/SettingData.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/backup/BackupSnapshot.h"
#include "common/core/backup/BackupSteps.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/sqlite.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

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

// What the user reads of the failures of the backup's and the restore's own steps.
BackupTexts applicationTexts()
{
    return {
        .fileType = QStringLiteral("fichier de sauvegarde"),
        .noSaveDialog = QStringLiteral("aucune boîte de dialogue d'enregistrement"),
        .rowsNotWritten =
            [](const QString &member) {
                return QStringLiteral("les lignes de \"") + member +
                       QStringLiteral("\" n'ont pas pu être écrites");
            },
        .restoreCancelled = QStringLiteral("la restauration a été annulée"),
        .rowRefused =
            [](std::size_t row, const QString &member) {
                return QStringLiteral("la base de données a refusé la fiche n° %1 de ").arg(row) +
                       BackupNames::listText(member);
            },
        .rowUnreadable =
            [](std::size_t row, const QString &member) {
                return QStringLiteral("la fiche n° %1 de ").arg(row) +
                       BackupNames::listText(member) +
                       QStringLiteral(" du fichier n'a pas pu être lue");
            },
    };
}

// What a worker of the backup's moment decided, or why it could not.
using MomentIdentities = std::pair<BackupIdentities, std::exception_ptr>;

// `decide` run on a worker of the backup's moment, with a connection of it.
QFuture<MomentIdentities>
identitiesDecidedOnTheMoment(const std::shared_ptr<BackupSnapshot> &snapshot,
                             std::function<BackupIdentities(SqliteConnection &)> decide)
{
    return QtConcurrent::run(&BackupSnapshot::workers(), [snapshot, decide = std::move(decide)] {
        MomentIdentities decided;
        try {
            const BackupSnapshot::Lease lease = snapshot->lend();
            decided.first = decide(lease.connection());
        } catch (...) {
            decided.second = std::current_exception();
        }
        return decided;
    });
}

} // namespace

BackupControler::BackupControler()
    : customer(wholeTable(rowCallback()))
    , paymentrequest(wholeTable(rowCallback()))
    , paymentrequestdetail(-1, wholeTable(rowCallback()))
{
    texts = applicationTexts();
}

int BackupControler::lenght() const
{
    // The own tables are written straight from the database: the customers and requests
    // counted by their id and GUID pairs, one to a row, the lines by their count.
    return DataBackupControler::lenght() + accounting.userFiles.rows + accounting.customers.rows +
           accounting.invoices.rows + accounting.invoiceLines.rows +
           int(customer.keyGuidList.items().size() + paymentrequest.keyGuidList.items().size() +
               _lineRows);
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
        if (isCancelled()) {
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
        QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: la "
                       "restauration commencera dès qu'il sera libéré. Rien n'a encore été "
                       "modifié\u00A0; cliquez sur Annuler pour y renoncer."));
    if (!read)
        co_return false;
    accounting = std::move(*read);
    customer.userfileKeys = accounting.userFiles.keys;
    customer.accountingCustomerKeys = accounting.customers.keys;
    co_return true;
}

QCoro::Task<void> BackupControler::loadDatas()
{
    // The file in write-ahead-log mode first: from then on the backup's readers never hold
    // back a write of the application.
    co_await steps().enterWal();
    // The stored links are brought up to date from the accounting rows (the realignment
    // changes only the own database, so reading them before gives the same rows); the rows it
    // compares are read meanwhile.
    QCoro::Task<std::optional<BackupAccountingRows>> reading = readAccounting(
        BackupAccountingRead::Tables::all,
        QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: la "
                       "sauvegarde reprendra dès qu'il sera libéré. Fermez cette fenêtre pour y "
                       "renoncer."));
    BackupRelinking relinking(sqlite::database);
    std::exception_ptr rowsFailure;
    try {
        co_await relinking.rowsRead();
    } catch (...) {
        rowsFailure = std::current_exception();
    }
    // Awaited whatever happened: the read uses this controller until it ends.
    std::optional<BackupAccountingRows> read = co_await reading;
    if (rowsFailure)
        std::rethrow_exception(rowsFailure);
    // Closed while the file was held or read: the build stops there.
    if (!read || isCancelled())
        co_return;
    accounting = std::move(*read);
    co_await relinking.write(accounting, [this] { return isCancelled(); });
    if (isCancelled())
        co_return;

    // The moment every later read of the own database sees, the realignment in it; the pairs
    // of the customers and requests (what their ids are written as) and the count of the
    // lines read from it on worker threads, all at once.
    co_await steps().takeSnapshot();
    const std::initializer_list<sqlDataSetBase *> own{&customer, &paymentrequest,
                                                      &paymentrequestdetail};
    for (sqlDataSetBase *set : own)
        steps().readSnapshot(*set);
    QCoro::Task<void> customerKeys = steps().readKeys(customer);
    QCoro::Task<void> requestKeys = steps().readKeys(paymentrequest);
    QCoro::Task<qsizetype> lineCount = steps().countRows(paymentrequestdetail.tableName());
    QCoro::Task<BackupIdentities> identities = identitiesAtTheMoment();
    co_await customerKeys;
    co_await requestKeys;
    _lineRows = co_await lineCount;
    _identities = co_await identities;
    // Told as done only when its own restore would take it: no two customers of one key. The
    // keys of tens of thousands of customers are compared off the interface thread.
    QFuture<QString> checking = QtConcurrent::run(
        [keys = customer.keyGuidList.items()] { return BackupIdentities::sharedKeyText(keys); });
    QFuture<void> checked(checking);
    co_await checked;
    const QString shared = checking.takeResult();
    if (!shared.isEmpty())
        throw BackupError(shared.toStdString());
    co_await DataBackupControler::loadDatas();
}

QCoro::Task<BackupIdentities> BackupControler::identitiesAtTheMoment()
{
    // Nothing is taken from another provider's file.
    const bool anotherProvider =
        LinkedProvider::judge(setting::data->company, accounting.identities.companies).isOther();
    const BackupAccountingIdentities *read = &accounting.identities;
    // The customers' identities and the requests' invoices depend on each other in nothing:
    // each read and decided on a worker of its own, at once.
    const auto customers = [read, anotherProvider](SqliteConnection &connection) {
        return BackupIdentities::of(BackupIdentities::readCustomers(connection), {}, *read,
                                    anotherProvider);
    };
    const auto requests = [read, anotherProvider](SqliteConnection &connection) {
        return BackupIdentities::of({}, BackupIdentities::readRequests(connection), *read,
                                    anotherProvider);
    };
    const std::shared_ptr<BackupSnapshot> snapshot = steps().snapshot();
    if (!snapshot) {
        BackupIdentities decided = customers(sqlite::connection());
        decided.requestInvoiceKeys = requests(sqlite::connection()).requestInvoiceKeys;
        co_return decided;
    }
    QFuture<MomentIdentities> ofCustomers = identitiesDecidedOnTheMoment(snapshot, customers);
    QFuture<MomentIdentities> ofRequests = identitiesDecidedOnTheMoment(snapshot, requests);
    // Both awaited whatever happened: they read what this controller holds.
    QFuture<void> customersDecided(ofCustomers);
    QFuture<void> requestsDecided(ofRequests);
    co_await customersDecided;
    co_await requestsDecided;
    MomentIdentities decided = ofCustomers.takeResult();
    MomentIdentities decidedRequests = ofRequests.takeResult();
    for (const std::exception_ptr &failure : {decided.second, decidedRequests.second}) {
        if (failure)
            std::rethrow_exception(failure);
    }
    decided.first.requestInvoiceKeys = std::move(decidedRequests.first.requestInvoiceKeys);
    co_return std::move(decided.first);
}

void BackupControler::releaseLoadedRows()
{
    // The copies of the pairs the members were handed share them: dropped first, so that
    // the worker holds the last reference.
    customer.userfileKeys = {};
    customer.accountingCustomerKeys = {};
    customer.accountingKeysOfCustomers = {};
    paymentrequest.idFileGuids = {};
    paymentrequest.idCustomerGuids = {};
    paymentrequest.idInvoiceGuids = {};
    paymentrequestdetail.idFileGuids = {};
    paymentrequestdetail.idRequestGuids = {};
    paymentrequestdetail.idInvoiceDetailGuids = {};
    std::vector<std::shared_ptr<void>> held;
    held.push_back(std::make_shared<BackupAccountingRows>(std::exchange(accounting, {})));
    held.push_back(std::make_shared<BackupIdentities>(std::exchange(_identities, {})));
    BackupSteps::takeLoaded(customer, held);
    BackupSteps::takeLoaded(paymentrequest, held);
    BackupSteps::takeLoaded(paymentrequestdetail, held);
    _lineRows = 0;
    releasedOffThread(std::move(held));
    DataBackupControler::releaseLoadedRows();
}

QCoro::Task<bool> BackupControler::toJson(bool loadData)
{
    co_return co_await guarded(
        "ERREUR (BackupControler.toJson)", [this, loadData]() -> QCoro::Task<bool> {
            if (loadData && !isCancelled())
                co_await loadDatas();
            restartProgress(lenght());
            setBackupHeader();

            QByteArray &text = steps().jsonText;
            text = QByteArrayLiteral("{\n");
            if (!isCancelled()) {
                text += "\"backup\": " + backupInfos.toJsonString().toUtf8();
                text += pieceEnd;
            }

            // The links each member writes, then room for the whole text.
            customer.userfileKeys = accounting.userFiles.keys;
            customer.accountingKeysOfCustomers = _identities.customerAccountingKeys;
            paymentrequest.idFileGuids = accounting.userFiles.keys;
            paymentrequest.idCustomerGuids = customer.keyGuidList;
            paymentrequest.idInvoiceGuids = _identities.requestInvoiceKeys;
            paymentrequestdetail.idFileGuids = accounting.userFiles.keys;
            paymentrequestdetail.idRequestGuids = paymentrequest.keyGuidList;
            paymentrequestdetail.idInvoiceDetailGuids = accounting.invoiceLines.keys;

            // The own tables' rows are written by workers, all at once, while this thread
            // waits for them in order; room in the text for what it writes itself.
            const qsizetype customerRows = customer.keyGuidList.items().size();
            const qsizetype requestRows = paymentrequest.keyGuidList.items().size();
            std::shared_ptr<BackupTableText> customerText;
            std::shared_ptr<BackupTableText> requestText;
            std::shared_ptr<BackupTableText> lineText;
            if (!isCancelled()) {
                customerText = steps().startTableText(customer, customerRows);
                requestText = steps().startTableText(paymentrequest, requestRows);
                lineText = steps().startTableText(paymentrequestdetail, _lineRows);
                steps().reserveText(
                    (customerText ? 0 : BackupSteps::estimatedBytes(customer, customerRows)) +
                    (requestText ? 0 : BackupSteps::estimatedBytes(paymentrequest, requestRows)) +
                    (lineText ? 0 : BackupSteps::estimatedBytes(paymentrequestdetail, _lineRows)) +
                    BackupSteps::estimatedBytes(appdatabase, appdatabase.length()));
            }

            // Each member is written straight into the text, followed by ", \n" but the last.
            if (!isCancelled() && co_await steps().appendMember(customer, customerText))
                steps().jsonText += pieceEnd;
            if (!isCancelled() && co_await steps().appendMember(paymentrequest, requestText))
                steps().jsonText += pieceEnd;
            if (!isCancelled() && co_await steps().appendMember(paymentrequestdetail, lineText))
                steps().jsonText += pieceEnd;
            if (!isCancelled())
                co_await steps().appendMember(appdatabase);
            steps().jsonText += "\n}";
            co_return !isCancelled();
        });
}

QCoro::Task<bool> BackupControler::fromJson()
{
    co_return co_await guarded("ERREUR (BackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
        const std::shared_ptr<BackupDocument> document = co_await backupDocument();
        co_await steps().importMember(customer, document->take("customer"));
        co_await steps().importMember(appdatabase, document->take("database"));
        co_return true;
    });
}

BackupFieldRules BackupControler::restoredFields() const
{
    BackupFieldRules rules = DataBackupControler::restoredFields();
    // What the application stores, the restore takes back: a name copied from the accounting
    // file is at most as long as the accounting connections read a value.
    static_assert(BackupFieldRules::anyTextBytes >= QuarvoCompta::lengthLimit);
    BackupFieldRules::Fields customers =
        BackupFieldRules::ofModel<CustomerModel>(customer.jsonLinks());
    // The Id of the accounting customer it was made for, kept beside the link.
    customers.emplace("AtpAccountingId", BackupFieldRule{.kind = sqlColumnKind::integer});
    rules.set(BackupNames::memberOf(datamodelnames::customer), std::move(customers));
    return rules;
}
