#include "app/data/accounting/invoice/RequestInvoiceHolder.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/customer/RecreatedAccountingCustomer.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "common/core/values/Strings.h"

#include <optional>

namespace {

// The customer of Id `idRef` when it is not `invoice.holder`, or is it under names that share
// nothing with those kept; none when it is (its names in `checked.customerRenamed` when
// renamed, its GUID in `checked.customerMoved` when another than kept), or when the request's
// customer is not known.
std::optional<RequestInvoiceOtherCustomer>
customerIfNotHolder(const std::shared_ptr<SqliteConnection> &connection,
                    const RequestInvoice &invoice, qint64 idRef, RequestInvoiceCheck &checked)
{
    if (!invoice.holder)
        return std::nullopt;
    // The row of that Id under no condition: an archived customer is still the invoice's.
    QuarvoComptaCustomerDataSet customers(connection, {.defaultFilters = false});
    if (idRef < 0 || customers.fill({.id = idRef}) == 0)
        return RequestInvoiceOtherCustomer{};
    const QuarvoComptaCustomerModel &row = customers.rows()[0];
    const AccountingCustomerJudgement judged = invoice.holder->judge(row);
    if (judged == AccountingCustomerJudgement::same) {
        if (invoice.holder->renamedIn(row))
            checked.customerRenamed =
                Strings::shownStart(AccountingCustomerIdentity::namesOf(row).shown());
        if (invoice.holder->hasNewKey(row))
            checked.customerMoved.key = row.IdKey;
        return std::nullopt;
    }
    return RequestInvoiceOtherCustomer{
        .name = Strings::shownStart(AccountingCustomerIdentity::namesOf(row).shown()),
        .idClient = row.UrssafApiRegistration ? row.UrssafApiIdClient : QString(),
        .registered = row.UrssafApiRegistration,
        .question = judged == AccountingCustomerJudgement::question,
        .kept = Strings::shownStart(invoice.holder->keptNames().shown()),
        .row = row};
}

} // namespace

RequestInvoiceCheck RequestInvoiceHolder::check(const std::shared_ptr<SqliteConnection> &connection,
                                                RequestInvoice invoice,
                                                const QuarvoComptaAccountingDocumentModel &row)
{
    // The invoice names another record than its customer's: that customer's record may have
    // been deleted and made again, its invoices following it.
    RecreatedAccountingCustomer record;
    const bool namesAnotherRecord = invoice.holder && invoice.customer != -1 &&
                                    row.Id == invoice.id && row.Id_Ref != invoice.customer;
    if (namesAnotherRecord) {
        record = RecreatedAccountingCustomer::find(connection, *invoice.holder,
                                                   invoice.holder->idClient);
        if (record.found == RecreatedAccountingCustomer::Found::recreated &&
            record.row.Id == row.Id_Ref) {
            invoice.holder = record.followed(*invoice.holder);
            invoice.customer = record.row.Id;
        }
    }
    RequestInvoiceCheck checked = invoice.check(row);
    if (!checked.isTheInvoice())
        return checked;
    checked.otherCustomer = customerIfNotHolder(connection, invoice, row.Id_Ref, checked);
    if (!namesAnotherRecord)
        return checked;
    if (invoice.customer == row.Id_Ref)
        checked.customerMoved.id = row.Id_Ref;
    else if (record.found == RecreatedAccountingCustomer::Found::shared)
        checked.customerRecord = RequestCustomerRecord::shared;
    else if (record.ownRowGone && record.holders == 0)
        checked.customerRecord = RequestCustomerRecord::gone;
    checked.customerRecordHolders = record.holders;
    return checked;
}
