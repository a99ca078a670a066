// Relinking of the local customers to the accounting program's ids before a backup
// (CustomerUtils::setIdKeyFromCompta, CustomerUtils::setIdFileFromCompta).

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace {

const sqlDataSetOptions wholeTable{.defaultFilters = false, .orderBy = false, .tableOnly = true};

// Reads every accounting customer (with its id-to-GUID pairs) and every local customer, lets
// `relink` change each local row, and writes them all in one batch.
int relinkAll(
    const std::function<void(const QuarvoComptaCustomerDataSet &, CustomerModel &)> &relink)
{
    QuarvoComptaCustomerDataSet accounting(wholeTable);
    accounting.fill({.createKeyGuidList = true});
    CustomerDataSet local(wholeTable);
    local.fill({.createKeyGuidList = true});
    for (CustomerModel &row : local.rows()) {
        relink(accounting, row);
        row.state = sqlDataSetStates::update;
    }
    local.post();
    return local.length();
}

} // namespace

int CustomerUtils::setIdKeyFromCompta()
{
    return relinkAll([](const QuarvoComptaCustomerDataSet &accounting, CustomerModel &row) {
        // A customer without GUID in the accounting file keeps its own: several local
        // customers would otherwise share one key.
        const QString guid = CustomerDataSet::guidOf(accounting.keyGuidList, row.IdCustomerQVO);
        if (!guid.isEmpty())
            row.IdKey = guid;
    });
}

int CustomerUtils::setIdFileFromCompta()
{
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<QHash<qint64, qint64>> idFileByCustomer; // made on the first row
    return relinkAll([&](const QuarvoComptaCustomerDataSet &accounting, CustomerModel &row) {
        if (!idFileByCustomer)
            idFileByCustomer = accounting.idFilesById();
        // -1 when the accounting customer is gone, as for requests and their lines.
        row.IdFile = idFileByCustomer->value(row.IdCustomerQVO, -1);
        row.ModDate = now;
    });
}
