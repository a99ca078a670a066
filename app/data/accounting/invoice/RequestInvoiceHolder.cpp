#include "app/data/accounting/invoice/RequestInvoiceHolder.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "common/core/values/Strings.h"

std::optional<RequestInvoiceOtherCustomer>
RequestInvoiceHolder::otherCustomer(const std::shared_ptr<SqliteConnection> &connection,
                                    const RequestInvoice &invoice, qint64 idRef)
{
    if (!invoice.holder)
        return std::nullopt;
    // The row of that Id under no condition: an archived customer is still the invoice's.
    QuarvoComptaCustomerDataSet customers(connection, {.defaultFilters = false});
    if (idRef < 0 || customers.fill({.id = idRef}) == 0)
        return RequestInvoiceOtherCustomer{};
    const QuarvoComptaCustomerModel &row = customers.rows()[0];
    if (invoice.holder->holdsWholly(row))
        return std::nullopt;
    QString name = (row.Name + u' ' + row.ForeName).simplified();
    if (name.isEmpty())
        name = row.CompanyName.simplified();
    return RequestInvoiceOtherCustomer{.name = Strings::shownStart(name),
                                       .idClient = row.UrssafApiRegistration ? row.UrssafApiIdClient
                                                                             : QString()};
}
