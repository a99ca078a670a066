// The payment request list following its records: rows read again as stored when a road wrote
// them, and before a road acts on one.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/data/customer/CustomerSql.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/screens/list_parts/FollowedRows.h"
#include "app/screens/paymentrequest/list/FollowedRequestReads.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/widgets/datas_listview/DatasListView.h"

#include <QDebug>
#include <QSet>

PaymentRequestList::StoredRead
PaymentRequestList::storeIntoRows(const QList<qint64> &ids,
                                  const RowList<PaymentRequestModel> &stored)
{
    StoredRead read{.rows = stored};
    QSet<qint64> gone;
    for (const qint64 id : ids) {
        if (_dataSet.anyRowOfId(id))
            gone.insert(id);
    }
    // The rows of the group the list did not hold (rowsFromHost: it holds that group alone).
    RowList<PaymentRequestModel> entering;
    for (const PaymentRequestModel &row : stored) {
        gone.remove(row.Id);
        PaymentRequestModel *held = _dataSet.anyRowOfId(row.Id);
        if (!held) {
            if (_options.rowsFromHost && _dataSet.passesFilter(row))
                entering.append(row);
            continue;
        }
        if (!PaymentRequestListController::showsAlike(*held, row)) {
            read.shownChanged = true;
            read.changed.insert(row.Id);
            // Only a row that enters or leaves the status group changes which rows show.
            if (_dataSet.passesFilter(*held) != _dataSet.passesFilter(row))
                read.regrouped.insert(row.Id);
        }
        *held = row;
    }
    // Deleted (or the own data emptied): it shows under no group any more.
    if (!gone.isEmpty()) {
        _dataSet.removeRowsOfIds(gone);
        read.shownChanged = true;
        read.rowsCameOrWent = true;
    }
    if (!entering.isEmpty()) {
        _dataSet.insertRowsInOrder(entering, &PaymentRequestDataSet::listedBefore);
        read.shownChanged = true;
        read.rowsCameOrWent = true;
    }
    return read;
}

void PaymentRequestList::followStored(const QList<qint64> &ids)
{
    if (_toldSinceHostRead)
        _toldSinceHostRead->append(ids);
    if (_toldSinceOwnRead)
        _toldSinceOwnRead->append(ids);
    // Those the list holds are picked run by run: the turn that tells them stays short.
    if (_loaded)
        _followed->add(ids);
}

void PaymentRequestList::applyStored(const QList<qint64> &ids)
{
    // Taken out or read again whole since the ids were told: only those still held. A list
    // holding its group alone reads every one: a request may have entered the group.
    QList<qint64> held;
    if (_options.rowsFromHost) {
        held = ids;
    } else {
        for (const qint64 id : ids) {
            if (_dataSet.anyRowOfId(id))
                held.append(id);
        }
    }
    if (held.isEmpty())
        return;
    RowList<PaymentRequestModel> stored;
    try {
        stored = FollowedRequestReads::read(held);
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (PaymentRequestList.applyStored) =>" << error.what();
        return;
    }
    const StoredRead read = storeIntoRows(held, stored);
    if (read.shownChanged)
        showAgain(read);
}

void PaymentRequestList::followEmptied(const QString &table)
{
    if (!_loaded || (table != PaymentRequestSql::t && table != CustomerSql::t))
        return;
    // The host reads again (the dashboard refreshes); no request is left meanwhile.
    if (_options.rowsFromHost) {
        if (table == PaymentRequestSql::t) {
            _followed->clear();
            _dataSet.setFilledRows({});
            refreshFilter();
            rebuildGrid();
        }
        return;
    }
    _followed->clear();
    loadData();
    rebuildBottomBar();
}

bool PaymentRequestList::followsCaughtUp() const
{
    return !_reading && _followed->idle();
}

std::optional<PaymentRequestModel> PaymentRequestList::readAgain(const PaymentRequestModel &listed)
{
    // What is stored this very moment, written since the last rows told or not.
    PaymentRequestDataSet stored;
    stored.filter = SqlText::inIdList(QStringLiteral("[PAYMENT_REQUEST].[Id]"));
    stored.filterArguments = {SqlText::idList({listed.Id})};
    try {
        stored.fill();
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (PaymentRequestList.readAgain) =>" << error.what();
        return listed;
    }
    const StoredRead read = storeIntoRows({listed.Id}, stored.rows());
    if (_loaded && read.shownChanged)
        showAgain(read);
    if (read.rows.isEmpty())
        return std::nullopt;
    return read.rows[0];
}

void PaymentRequestList::showAgain(const StoredRead &read)
{
    if (!read.regrouped.isEmpty())
        _dataSet.filterRowsAgain(read.regrouped);
    bool selectionMoved = false;
    if (const PaymentRequestModel *selected = _dataSet.rowOfId(_selectedId)) {
        // The bar and the host follow the selected request when it shows otherwise.
        if (!PaymentRequestListController::showsAlike(*selected, _selectedRequest)) {
            onChangeData(*selected);
            selectionMoved = true;
        }
    } else if (_dataSet.isNotEmpty()) {
        _selectedId = _dataSet.getFirstId();
        onChangeData(searchDataFromId(_selectedId));
        selectionMoved = true;
    } else if (_selectedId != -1) {
        _selectedId = -1;
        onChangeData(PaymentRequestModel());
        selectionMoved = true;
    }
    if (_options.onCount)
        _options.onCount(_dataSet.length());
    if (read.rowsCameOrWent || !read.regrouped.isEmpty() || selectionMoved) {
        rebuildGrid();
        return;
    }
    // The same rows in the same places: only those on screen are painted again.
    if (_grid)
        _grid->rowsChanged(
            [&](int index) { return read.changed.contains(_dataSet.idOfIndex(index)); });
}
