/*
 * Shows the accounting customers in a sortable, filtered grid and keeps the rows in step with the
 * local customers stored meanwhile. The first show starts one read on the accounting worker; its
 * rows go into _dataSet, then the filter, the sort, the selection and the grid follow in that
 * order. Row presses, the menu and validation lead to the edit or registration road or, in a
 * select dialog, hand the chosen row back. Stored changes arrive as local customer Ids, pass
 * through _followed and are read again by applyStored(), which overwrites the rows in place. Both
 * coroutines test that the widget still exists after their wait.
 */
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"

#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/CustomerRegistering.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/screens/common/AccountingNotice.h"
#include "app/screens/list_parts/FollowedRows.h"
#include "common/core/records/sqlModelHelper.h"
#include "common/core/sql/SqlError.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDebug>
#include <QShowEvent>

QuarvoComptaCustomerList::QuarvoComptaCustomerList(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    // The data set and the callbacks are given to the controller before the first rebuildGrid(),
    // since describing a row asks isRegistering and isUnconfirmed.
    _controller.setDataSet(&_dataSet);
    _controller.onSelect = [this](qint64 id) {
        _selectedId = id;
        rebuildGrid();
    };
    _controller.onEdit = [this](const QuarvoComptaCustomerModel &row) { startEdit(row); };
    _controller.onRegistration = [this](const QuarvoComptaCustomerModel &row) {
        startRegistration(row);
    };
    // The running mark follows _calling, while startRegistration() refuses a second start by
    // _registering: two separate sets.
    _controller.isRegistering = [this](qint64 id) { return _calling.contains(id); };
    _controller.isUnconfirmed = [this](qint64 id) { return _unconfirmed.contains(id); };

    // The grid is made before the header: it comes first in the Tab chain, so the list opens
    // on its rows and Tab then reaches the header's sort links.
    _grid = new DatasListView(&_controller, _selectedId, {}, {}, this);
    buildHeader();
    buildBottomBar();
    buildBusyIndicator(this);
    rebuildGrid();
    placeParts();

    // The counter is shared by all lists, so each has its own kind for its follow-up reads:
    // "customerList.followed.1", then "customerList.followed.2". Two open lists thus never ask the
    // worker under the same one.
    static int lists = 0;
    _followKind = QStringLiteral("customerList.followed.%1").arg(++lists);
    _followed = new FollowedRows(
        followRunRows, [this](QList<qint64> ids) { return applyStored(std::move(ids)); }, this);
    connect(_followed, &FollowedRows::caughtUp, this, &QuarvoComptaCustomerList::loadUnconfirmed);
    StoredRowChanges::follow();
    connect(&StoredRowChanges::instance(), &StoredRowChanges::written, this,
            [this](const QString &table, const QList<qint64> &ids) {
                if (table == CustomerSql::t)
                    followStored(ids);
            });
    connect(&StoredRowChanges::instance(), &StoredRowChanges::emptied, this,
            &QuarvoComptaCustomerList::followEmptied);
}

QuarvoComptaCustomerList::~QuarvoComptaCustomerList() = default;

QSize QuarvoComptaCustomerList::sizeHint() const
{
    return {800, listHeight};
}

void QuarvoComptaCustomerList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps the load to the
    // first.
    if (_firstBuild)
        firstBuild();
}

void QuarvoComptaCustomerList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void QuarvoComptaCustomerList::firstBuild()
{
    _firstBuild = false;
    // Set before the load, so that the first refreshFilter() already applies the state asked for
    // in the options.
    _dataSet.registrationState = _options.initialRegistrationState;
    // The task is not awaited: it runs to its first wait, then the show event goes on while the
    // worker reads.
    loadData();
}

QCoro::Task<> QuarvoComptaCustomerList::loadData()
{
    // Shown busy while the worker reads, the window answering meanwhile.
    setBusy(true);
    // Becomes null if the list is destroyed during the wait; no member may be touched before it is
    // tested.
    QPointer<QuarvoComptaCustomerList> self(this);
    const QuarvoComptaCustomerQuery query;
    const AccountingRead<RowList<QuarvoComptaCustomerModel>> read =
        co_await AccountingWorker::shared().customers(QStringLiteral("customerList"), query);
    // A newer read of the list brings its rows.
    if (!self || read.superseded())
        co_return;
    // No accounting file or an unreadable one: an empty list (the read's neutral value), and
    // what happened over it.
    if (!read.ok())
        qWarning().noquote() << "**ERROR (QuarvoComptaCustomerList.loadData) =>" << read.error;
    showNotice(read.ok() ? QString() : AccountingNotice::text(read.failure));
    _dataSet.setFilledRows(read.value);
    // Needs the rows just set in _dataSet, and must come before rebuildGrid(), whose cells ask for
    // the doubts.
    _unconfirmed = CustomerRegistering::unconfirmedAccountingCustomers(_dataSet);
    // From here on stored changes are followed, even when the read failed and the list is empty.
    _loaded = true;
    refreshFilter();
    // A superseded read has returned above without coming here, so the busy sign stays on for the
    // newer one.
    setBusy(false);
    rebuildGrid();
}

void QuarvoComptaCustomerList::setBusy(bool busy)
{
    if (showBusy(busy))
        placeParts();
}

// The filter, then the order of the sort column: the filtered rows come from the unfiltered
// ones in the order they were read, so the order shown in the header is applied again.
void QuarvoComptaCustomerList::refreshFilter()
{
    _dataSet.filterExec();
    sortRows();
    // Comes after the sort, so the selection is the first row as displayed. When the filter leaves
    // no row, the former Id is kept.
    if (_dataSet.isNotEmpty())
        _selectedId = _dataSet.getFirstId();
}

void QuarvoComptaCustomerList::sortRows()
{
    _dataSet.reOrder(_controller.orderColumnName(), _controller.orderColumnDirection());
}

void QuarvoComptaCustomerList::onOrder(const QString &column)
{
    // The controller must hold the new order first, because sortRows() reads column and direction
    // from it. Unlike a filter change, a new order keeps the selection.
    _controller.setColumnOrder(column);
    sortRows();
    rebuildHeader();
    rebuildGrid();
}

void QuarvoComptaCustomerList::setSearch(const QString &text)
{
    _dataSet.search = text;
    refreshFilter();
    rebuildGrid();
}

void QuarvoComptaCustomerList::setRegistrationState(CustomersListRegistrationStates state)
{
    _dataSet.registrationState = state;
    refreshFilter();
    rebuildFilter();
    rebuildGrid();
}

QList<ZuMenuItem> QuarvoComptaCustomerList::menuItems()
{
    const QuarvoComptaCustomerModel *row = _dataSet.rowOfId(_selectedId);
    if (!row)
        return {};
    // The keys are those actions() compares; a key changed here must be changed there too.
    return {ZuMenuItem{.key = QStringLiteral("edit"),
                       .text = QStringLiteral("Modifier"),
                       .icon = Glyphs::edit,
                       .strongSeparator = true},
            ZuMenuItem{.key = QStringLiteral("registration"),
                       .text = row->UrssafApiRegistration ? QStringLiteral("Réinscrire")
                                                          : QStringLiteral("Inscrire"),
                       .icon = Glyphs::howToReg}};
}

void QuarvoComptaCustomerList::actions(const QString &key, const QuarvoComptaCustomerModel &row)
{
    if (row.isEmpty())
        return;
    if (key == u"registration")
        startRegistration(row);
    else if (key == u"edit")
        startEdit(row);
}

void QuarvoComptaCustomerList::validateIndex(int index)
{
    // In a select dialog the index is ignored and the selected Id decides. Elsewhere a negative
    // index means the selected row.
    if (_options.selectDialog) {
        select(_selectedId);
        return;
    }
    const QuarvoComptaCustomerModel *row =
        index >= 0 ? _dataSet.rowOfIndex(index) : _dataSet.rowOfId(_selectedId);
    if (row)
        startEdit(*row);
}

void QuarvoComptaCustomerList::select(qint64 id)
{
    if (id == -1)
        return;
    // Taken in steps: the row of that Id, else the first row, else a blank customer. It is a copy,
    // so the result does not depend on the data set's rows afterwards.
    QuarvoComptaCustomerModel chosen = QuarvoComptaCustomerHelper::New();
    if (const QuarvoComptaCustomerModel *row = _dataSet.rowOfId(id))
        chosen = *row;
    else if (const QuarvoComptaCustomerModel *first = _dataSet.rowOfIndex(0))
        chosen = *first;
    ModalDialogReturn result;
    result.result = ModalDialogActionResults::ok;
    result.id = int(id);
    result.datas = QVariant::fromValue(chosen);
    finish(std::move(result));
}

void QuarvoComptaCustomerList::finish(ModalDialogReturn result)
{
    if (_options.onReturn)
        _options.onReturn(result);
}

void QuarvoComptaCustomerList::startRegistration(const QuarvoComptaCustomerModel &row)
{
    // A second press on a customer whose Id is still held here does nothing; other customers are
    // not held up.
    if (_registering.contains(row.Id))
        return;
    registration(std::nullopt, row);
}

void QuarvoComptaCustomerList::startEdit(const QuarvoComptaCustomerModel &row)
{
    edit(row);
}

void QuarvoComptaCustomerList::loadUnconfirmed()
{

    QSet<qint64> unconfirmed = CustomerRegistering::unconfirmedAccountingCustomers(_dataSet);
    // Compared first, so the grid is not rebuilt when no doubt has appeared or gone.
    if (unconfirmed == _unconfirmed)
        return;
    _unconfirmed = std::move(unconfirmed);
    rebuildGrid();
}

void QuarvoComptaCustomerList::markRegistered(qint64 accountingId, const QString &idClient)
{
    QuarvoComptaCustomerModel *row = _dataSet.rowOfId(accountingId);
    if (!row)
        return;
    // Changes the row in memory so that its cell turns to registered without a new read. The date
    // is the present moment until applyStored() brings a differing stored row.
    row->UrssafApiRegistration = true;
    row->UrssafApiRegistrationDate = QDateTime::currentDateTime();
    row->UrssafApiIdClient = idClient;
    rebuildGrid();
}

void QuarvoComptaCustomerList::followStored(const QList<qint64> &ids)
{
    // Before the load has ended there are no rows to bring up to date.
    if (_loaded)
        _followed->add(ids);
}

QCoro::Task<> QuarvoComptaCustomerList::applyStored(QList<qint64> ids)
{
    QPointer<QuarvoComptaCustomerList> self(this);
    // Their accounting customers shown here: the registration the file holds now.
    QList<qint64> listed;
    try {
        // `ids` are local customers; the rows here are known by their accounting Ids, so they are
        // translated and those not held are dropped.
        for (const qint64 accountingId : CustomerUtils::accountingCustomersOf(ids)) {
            if (_dataSet.anyRowOfId(accountingId))
                listed.append(accountingId);
        }
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (QuarvoComptaCustomerList.applyStored) =>" << error.what();
    }
    // loadData() reads the whole list with a query that names no Ids, so an empty list must not
    // reach the worker.
    if (listed.isEmpty())
        co_return;
    const QuarvoComptaCustomerQuery query{.ids = listed};
    const QString kind = _followKind;
    const AccountingRead<RowList<QuarvoComptaCustomerModel>> read =
        co_await AccountingWorker::shared().customers(kind, query);
    // A failed re-read leaves the rows as they were and, unlike loadData(), shows no notice.
    if (!self || !read.ok())
        co_return;
    bool changed = false;
    for (const QuarvoComptaCustomerModel &row : read.value) {
        // The row keeps its place: the filter is applied again only when the user changes it.
        QuarvoComptaCustomerModel *held = _dataSet.anyRowOfId(row.Id);
        // The row is looked up after the wait, as a full load may have replaced the rows
        // meanwhile. One that is gone or already equal is skipped, and if all are, the grid is not
        // rebuilt.
        if (!held || sqlModelHelper<QuarvoComptaCustomerModel>::sameValues(*held, row))
            continue;
        *held = row;
        changed = true;
    }
    if (changed)
        rebuildGrid();
}

void QuarvoComptaCustomerList::followEmptied(const QString &table)
{
    if (!_loaded || table != CustomerSql::t)
        return;
    // The accounting rows are the file's: only the doubts went with the local customers.
    _followed->clear();
    // Called directly, since the cleared Ids will bring no follow-up read to refresh the doubts.
    loadUnconfirmed();
}

bool QuarvoComptaCustomerList::followsCaughtUp() const
{
    return _followed->idle();
}
