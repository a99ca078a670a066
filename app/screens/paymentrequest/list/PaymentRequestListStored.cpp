// The payment request list following its records: rows read again as stored when a road wrote
// them, and before a road acts on one.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"

#include <QDebug>
#include <QSet>

std::optional<RowList<PaymentRequestModel>>
PaymentRequestList::storeIntoRows(const QList<qint64> &ids)
{
    PaymentRequestDataSet stored;
    stored.filter = SqlText::inIdList(QStringLiteral("[PAYMENT_REQUEST].[Id]"));
    stored.filterArguments = {SqlText::idList(ids)};
    try {
        stored.fill();
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (PaymentRequestList.storeIntoRows) =>" << error.what();
        return std::nullopt;
    }
    QSet<qint64> found;
    for (const PaymentRequestModel &row : stored.rows()) {
        found.insert(row.Id);
        if (PaymentRequestModel *held = _dataSet.anyRowOfId(row.Id))
            *held = row;
    }
    // Deleted (or the own data emptied): it shows under no group any more.
    for (const qint64 id : ids) {
        if (!found.contains(id))
            _dataSet.removeRowsOfId(id);
    }
    return stored.rows();
}

void PaymentRequestList::followStored(const QList<qint64> &ids)
{
    if (!_loaded)
        return;
    QList<qint64> held;
    for (const qint64 id : ids) {
        if (_dataSet.anyRowOfId(id))
            held.append(id);
    }
    if (held.isEmpty() || !storeIntoRows(held))
        return;
    showAgain();
}

std::optional<PaymentRequestModel> PaymentRequestList::readAgain(const PaymentRequestModel &listed)
{
    const std::optional<RowList<PaymentRequestModel>> stored = storeIntoRows({listed.Id});
    if (!stored)
        return listed;
    if (_loaded)
        showAgain();
    if (stored->isEmpty())
        return std::nullopt;
    return (*stored)[0];
}

void PaymentRequestList::showAgain()
{
    _dataSet.filterExec();
    if (const PaymentRequestModel *selected = _dataSet.rowOfId(_selectedId)) {
        onChangeData(*selected);
    } else if (_dataSet.isNotEmpty()) {
        _selectedId = _dataSet.getFirstId();
        onChangeData(searchDataFromId(_selectedId));
    } else if (_selectedId != -1) {
        _selectedId = -1;
        onChangeData(PaymentRequestModel());
    }
    if (_options.onCount)
        _options.onCount(_dataSet.length());
    rebuildBottomBar();
    rebuildGrid();
}
