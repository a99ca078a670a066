#include "app/data/backup/BackupControler.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailUtils.h"

namespace {

using Json = nlohmann::ordered_json;

// Every row of a table: no default conditions, no ordering, the table's own columns.
sqlDataSetOptions wholeTable(std::function<void(int)> onProgress)
{
    return {.defaultFilters = false,
            .onProgress = std::move(onProgress),
            .orderBy = false,
            .tableOnly = true};
}

const QString pieceEnd = QStringLiteral(", \n");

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

void BackupControler::loadCustomerLinks()
{
    const sqlFillOptions withKeys{.createKeyGuidList = true};
    if (!compta_userfile.sqlitedatabase)
        throw BackupError("aucun fichier de Quarvo Compta n'est ouvert");
    compta_userfile.fill(withKeys);
    compta_customer.fill(withKeys);
    customer.userfileKeys = compta_userfile.keyGuidList;
    customer.accountingCustomerKeys = compta_customer.keyGuidList;
}

QCoro::Task<void> BackupControler::loadDatas()
{
    const sqlFillOptions withKeys{.createKeyGuidList = true};
    // The accounting rows first: the stored links are brought up to date from them (the
    // realignment changes only the own database, so reading them before gives the same rows).
    loadCustomerLinks();
    co_await pacer.pace();
    compta_accountingdocument.fill(withKeys);
    co_await pacer.pace();
    compta_accountingdocumentdetail.fill(withKeys);
    co_await pacer.pace();

    CustomerUtils::setIdKeyFromCompta(compta_customer.keyGuidList);
    CustomerUtils::setIdFileFromCompta(compta_customer.idFilesById());
    co_await pacer.pace();
    PaymentRequestUtils::setIdFileFromCompta(compta_accountingdocument.idFilesById());
    co_await pacer.pace();
    PaymentRequestDetailUtils::setIdFileFromCompta(compta_accountingdocumentdetail.idFilesById());
    co_await pacer.pace();

    customer.fill(withKeys);
    co_await pacer.pace();
    paymentrequest.fill(withKeys);
    co_await pacer.pace();
    paymentrequestdetail.fill(withKeys);
    co_await pacer.pace();
    co_await DataBackupControler::loadDatas();
}

void BackupControler::appendPiece(const QString &piece)
{
    // The pieces are tens of megabytes: appended in place, without a joined temporary.
    jsonText.reserve(jsonText.size() + piece.size() + pieceEnd.size());
    jsonText += piece;
    jsonText += pieceEnd;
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

            jsonText = QStringLiteral("{\n");
            if (!cancelled)
                jsonText += QStringLiteral("\"backup\": ") + backupInfos.toJsonString() + pieceEnd;

            std::optional<QString> piece;
            if (!cancelled) {
                customer.userfileKeys = compta_userfile.keyGuidList;
                customer.accountingCustomerKeys = compta_customer.keyGuidList;
                if ((piece = co_await exportMember(customer)))
                    appendPiece(*piece);
            }
            if (!cancelled) {
                paymentrequest.idFileGuids = compta_userfile.keyGuidList;
                paymentrequest.idCustomerGuids = customer.keyGuidList;
                paymentrequest.idInvoiceGuids = compta_accountingdocument.keyGuidList;
                if ((piece = co_await exportMember(paymentrequest)))
                    appendPiece(*piece);
            }
            if (!cancelled) {
                paymentrequestdetail.idFileGuids = compta_userfile.keyGuidList;
                paymentrequestdetail.idRequestGuids = paymentrequest.keyGuidList;
                paymentrequestdetail.idInvoiceDetailGuids =
                    compta_accountingdocumentdetail.keyGuidList;
                if ((piece = co_await exportMember(paymentrequestdetail)))
                    appendPiece(*piece);
            }
            if (!cancelled) {
                if ((piece = co_await exportMember(appdatabase)))
                    jsonText += *piece;
            }
            jsonText += QStringLiteral("\n}");
            co_return !cancelled;
        });
}

QCoro::Task<bool> BackupControler::fromJson()
{
    co_return co_await guarded("ERREUR (BackupControler.fromJson)", [this]() -> QCoro::Task<bool> {
        progressCount = 0;
        progressTotal = 0;
        Json document = co_await decodeJsonText();
        countBackupRows(document);

        loadCustomerLinks();
        co_await importMember(customer, takeMember(document, "customer"));
        co_await importMember(appdatabase, takeMember(document, "database"));
        co_return true;
    });
}
