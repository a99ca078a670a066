// The payment request list following its records: rows read again as stored when a road wrote
// them, and before a road acts on one.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/data/customer/CustomerSql.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/screens/list_parts/FollowedRows.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"

#include <QDebug>
#include <QSet>

std::optional<PaymentRequestList::StoredRead>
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
    StoredRead read{.rows = stored.rows()};
    QSet<qint64> gone(ids.cbegin(), ids.cend());
    for (const PaymentRequestModel &row : stored.rows()) {
        gone.remove(row.Id);
        PaymentRequestModel *held = _dataSet.anyRowOfId(row.Id);
        if (!held)
            continue;
        if (!PaymentRequestListController::showsAlike(*held, row))
            read.shownChanged = true;
        *held = row;
    }
    // Deleted (or the own data emptied): it shows under no group any more.
    if (!gone.isEmpty()) {
        _dataSet.removeRowsOfIds(gone);
        read.shownChanged = true;
    }
    return read;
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
    _followed->add(held);
}

void PaymentRequestList::applyStored(const QList<qint64> &ids)
{
    // Taken out or read again whole since the ids were told: only those still held.
    QList<qint64> held;
    for (const qint64 id : ids) {
        if (_dataSet.anyRowOfId(id))
            held.append(id);
    }
    if (held.isEmpty())
        return;
    const std::optional<StoredRead> read = storeIntoRows(held);
    if (read && read->shownChanged)
        showAgain();
}

void PaymentRequestList::followEmptied(const QString &table)
{
    if (!_loaded || (table != PaymentRequestSql::t && table != CustomerSql::t))
        return;
    _followed->clear();
    loadData();
    rebuildBottomBar();
}

bool PaymentRequestList::followsCaughtUp() const
{
    return _followed->idle();
}

std::optional<PaymentRequestModel> PaymentRequestList::readAgain(const PaymentRequestModel &listed)
{
    const std::optional<StoredRead> stored = storeIntoRows({listed.Id});
    if (!stored)
        return listed;
    if (_loaded && stored->shownChanged)
        showAgain();
    if (stored->rows.isEmpty())
        return std::nullopt;
    return stored->rows[0];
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
