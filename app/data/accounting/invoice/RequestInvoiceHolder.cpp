#include "app/data/accounting/invoice/RequestInvoiceHolder.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "common/core/values/Strings.h"

std::optional<RequestInvoiceOtherCustomer>
RequestInvoiceHolder::otherCustomer(const std::shared_ptr<SqliteConnection> &connection,
                                    const RequestInvoice &invoice, qint64 idRef, QString *renamed,
                                    QString *newKey)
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
        if (renamed && invoice.holder->renamedIn(row))
            *renamed = Strings::shownStart(AccountingCustomerIdentity::namesOf(row).shown());
        if (newKey && invoice.holder->hasNewKey(row))
            *newKey = row.IdKey;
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
