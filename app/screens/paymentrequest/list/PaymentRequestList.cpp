/*
 * Shows payment requests in a grid, reading the rows itself in the background or taking them from
 * its host, and follows the requests written elsewhere. Each read ends in showRead or showFailure,
 * which replace the rows, filter them, settle the selection and end the busy state. The counter
 * _reads lets only the newest read be shown, and the ids written during a read are kept so that
 * they can be read again over its rows. A host that supplies the rows calls markHostRead before
 * its read, then takeRows or showReadFailure.
 */
#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/paymentrequest/RequestListRead.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/screens/list_parts/FollowedRows.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDebug>
#include <QPointer>
#include <QShowEvent>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

PaymentRequestList::PaymentRequestList(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    // `reload` is an order for one call, not a lasting option, so it is never kept.
    _options.reload = false;
    narrowToGroup();
    _controller.setDataSet(&_dataSet);
    _controller.listMode = _options.listMode;
    // Each row action first selects its row, then acts on it.
    _controller.onSelect = [this](qint64 id) {
        // Selecting first tells the host and the bottom bar about the row before the action opens
        // anything on it.
        selectData(id);
        rebuildGrid();
    };
    _controller.onEdit = [this](const PaymentRequestModel &row) { edit(row); };
    _controller.onSend = [this](const PaymentRequestModel &row) { send(row); };
    _controller.onShow = [this](const PaymentRequestModel &row) { showDetail(row); };
    _controller.isSending = [this](qint64 id) {
        return RoadsInFlight::sending(id) || _pressWaiting.contains(id);
    };
    // A file missing its labels leaves them empty: a sent request is then stored without one.
    if (QString error; !_statusLabels.load(&error))
        qWarning().noquote() << "**ERROR (PaymentRequestList.statusLabels) =>" << error;

    buildHeader();
    _grid = new DatasListView(&_controller, _selectedId, {}, {}, this);
    if (_options.isDialog)
        buildBottomBar();
    // Busy until the first load has read the rows.
    _busy = true;
    buildBusyIndicator(this);
    rebuildGrid();
    placeParts();

    // Passes the ids collected from the signals below to applyStored. As a child of the list it is
    // deleted with it.
    _followed = new FollowedRows(
        followRunRows,
        [this](QList<qint64> ids) -> QCoro::Task<> {
            applyStored(ids);
            co_return;
        },
        this);
    StoredRowChanges::follow();
    connect(&StoredRowChanges::instance(), &StoredRowChanges::written, this,
            [this](const QString &table, const QList<qint64> &ids) {
                // The signal covers other tables too, whose ids could equal those of requests held
                // here.
                if (table == PaymentRequestSql::t)
                    followStored(ids);
            });
    connect(&StoredRowChanges::instance(), &StoredRowChanges::emptied, this,
            &PaymentRequestList::followEmptied);
    connect(&RoadsInFlight::instance(), &RoadsInFlight::changed, this,
            [this](RoadsInFlight::Road road, qint64 id) {
                // The signal concerns all roads and ids; only a send of a row held here changes
                // what this grid draws.
                if (road == RoadsInFlight::Road::send && _dataSet.rowOfId(id))
                    rebuildGrid();
            });
}

PaymentRequestList::~PaymentRequestList()
{
    // Otherwise a large list would free its rows on the interface thread while closing.
    freeRowsElsewhere();
}

QSize PaymentRequestList::sizeHint() const
{
    return {880, _options.isDialog ? dialogHeight : 300};
}

void PaymentRequestList::setOptions(Options options)
{
    // This flag and the layout comparison are taken before the assignment below, which overwrites
    // the old options and empties the new ones.
    const bool reloadNow = options.reload;
    const bool layoutChanged = options.headerVisible != _options.headerVisible ||
                               options.listPadding != _options.listPadding ||
                               options.listMode != _options.listMode;
    _options = std::move(options);
    _options.reload = false;
    narrowToGroup();
    _controller.listMode = _options.listMode;
    if (layoutChanged) {
        rebuildHeader();
        placeParts();
    }
    if (reloadNow)
        reload();
    else
        rebuildGrid();
}

void PaymentRequestList::narrowToGroup()
{
    // A list that reads for itself keeps its query wide, because loadData counts every row before
    // it narrows to the group in memory. A list fed by its host puts the group into the data set's
    // SQL filter instead.
    if (!_options.rowsFromHost)
        return;
    const RequestStatusCondition group = requestStatusCondition(_options.requestStatus);
    _dataSet.filter = group.sql;
    _dataSet.filterArguments = group.arguments;
}

void PaymentRequestList::markHostRead()
{
    // An empty list, unlike no list, means that a host read is running. It must be set before that
    // read starts, or a request written in between would be missed.
    _toldSinceHostRead.emplace();
}

void PaymentRequestList::takeRows(RowList<PaymentRequestModel> rows)
{
    if (_options.onUpdateDatas)
        _options.onUpdateDatas();
    _firstBuild = false;
    // A read of the list's own still under way then finds its number outdated and drops its rows.
    // It will not clear _reading either, so that is done here.
    ++_reads;
    _reading = false;
    showRead(std::move(rows), true, _toldSinceHostRead);
}

void PaymentRequestList::showRead(RowList<PaymentRequestModel> rows, bool applyGroup,
                                  std::optional<QList<qint64>> &toldSinceRead)
{
    // The rows held before are freed on a worker thread: a hundred thousand of them would hold
    // the window for longer than a frame.
    freeRowsElsewhere();
    _dataSet.setFilledRows(std::move(rows));
    showNotice(QString());
    _loaded = true;
    // The requests written since the read began are read again over what it read.
    _followed->clear();
    // The exchange leaves the optional empty, so the ids are used once and the read counts as
    // over.
    if (toldSinceRead)
        _followed->add(*std::exchange(toldSinceRead, std::nullopt));
    // True for the host's rows. loadData passes false and sets the group itself once this has
    // returned.
    if (applyGroup)
        _dataSet.requestStatus = _options.requestStatus;
    refreshFilter();
    // Needed besides refreshFilter, which reports nothing when the selected id stays the same: the
    // row behind that id may hold new values.
    onChangeData(searchDataFromId(_selectedId));
    rebuildBottomBar();
    setBusy(false);
    rebuildGrid();
}

void PaymentRequestList::freeRowsElsewhere()
{
    // A shared_ptr<void> keeps the deleter of the type it was made with, so the task can free the
    // lists without naming their type.
    std::vector<std::shared_ptr<void>> before;
    before.push_back(std::make_shared<RowList<PaymentRequestModel>>(std::move(_dataSet.rows())));
    before.push_back(std::make_shared<RowList<PaymentRequestModel>>(_dataSet.unfilteredRows()));
    // The data set lets go of the rows before the task starts; while it still held them, clearing
    // the vector on the worker could leave the real freeing to this thread.
    _dataSet.setFilledRows({});
    QThreadPool::globalInstance()->start(
        [before = std::move(before)]() mutable { before.clear(); });
}

void PaymentRequestList::showReadFailure(FailureKind kind)
{
    _firstBuild = false;
    ++_reads;
    _reading = false;
    showFailure(kind, _toldSinceHostRead);
}

void PaymentRequestList::showFailure(FailureKind kind, std::optional<QList<qint64>> &toldSinceRead)
{
    // With no rows to put them over, the ids still waiting and those told during the read are
    // dropped.
    _followed->clear();
    toldSinceRead.reset();
    // No row of an earlier read stays: the filter would bring them back from its copy.
    freeRowsElsewhere();
    // An empty list would read as requests that are gone: the file is named instead.
    showNotice(OwnDatabaseNotice::text(kind));
    _loaded = true;
    // On the emptied data set this clears the selection and reports a count of 0 to the host.
    refreshFilter();
    onChangeData(searchDataFromId(_selectedId));
    rebuildBottomBar();
    setBusy(false);
    rebuildGrid();
}

void PaymentRequestList::reload()
{
    // Before the first read, showEvent will start one by itself; reading here too would do the
    // work twice.
    if (_firstBuild)
        return;
    loadData(true);
}

void PaymentRequestList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The host's rows come with its read.
    if (!_firstBuild || _options.rowsFromHost)
        return;
    // Cleared before the queued call runs, so that a second show event in between does not start a
    // second read.
    _firstBuild = false;
    // Read once the list has been painted with its busy indicator.
    QMetaObject::invokeMethod(
        this, [this] { loadData(true); }, Qt::QueuedConnection);
}

void PaymentRequestList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

QCoro::Task<> PaymentRequestList::loadData(bool applyGroup)
{
    if (_options.onUpdateDatas)
        _options.onUpdateDatas();
    setBusy(true);
    // Only the last read started is shown; the requests written while it runs are read again
    // over it.
    const quint64 read = ++_reads;
    _reading = true;
    // Begins a fresh list, dropping the ids gathered for an earlier read that this one replaces.
    _toldSinceOwnRead.emplace();
    QPointer<PaymentRequestList> self(this);
    RequestListRead::Outcome outcome =
        co_await RequestListRead::read(RequestListRead::Question::of(_dataSet));
    // If this read is number 4 and a reload starts number 5, number 4 returns here and leaves the
    // busy state and _reading to number 5. `self` is tested first, as _reads belongs to a list
    // that may be gone.
    if (!self || read != _reads)
        co_return;
    _reading = false;
    if (!outcome.failure) {
        showRead(std::move(outcome.rows), false, _toldSinceOwnRead);
    } else {
        try {
            // An exception_ptr can only be examined by throwing it again; the kind found then
            // chooses the notice.
            std::rethrow_exception(outcome.failure);
        } catch (const std::exception &error) {
            qWarning().noquote() << "**ERROR (PaymentRequestList.loadData) =>" << error.what();
            showFailure(OutsideFailure::kindOf(error), _toldSinceOwnRead);
        } catch (...) {
            showFailure(FailureKind::unexpected, _toldSinceOwnRead);
        }
    }
    // Every row counted first (onCount), then the group's.
    if (applyGroup)
        setRequestStatus(_options.requestStatus);
}

void PaymentRequestList::refreshFilter()
{
    _dataSet.filterExec();
    // The selection goes to the first row shown after every filtering, whichever row was selected
    // before.
    if (_dataSet.isNotEmpty()) {
        selectData(_dataSet.getFirstId());
    } else if (_selectedId != -1) {
        // Nothing shown: nothing selected, so that no action goes to a row out of sight.
        _selectedId = -1;
        onChangeData(PaymentRequestModel());
    }
    if (_options.onCount)
        _options.onCount(_dataSet.length());
}

void PaymentRequestList::setRequestStatus(RequestStatus status)
{
    // Nothing is read: the rows already held are filtered again.
    _dataSet.requestStatus = status;
    refreshFilter();
    rebuildBottomBar();
    rebuildGrid();
}

void PaymentRequestList::selectData(qint64 id)
{
    // The same id again is not reported to the host, so new values for the selected row have to go
    // through onChangeData directly.
    if (id == _selectedId)
        return;
    // Set before the host's callback runs, so that code called from there already finds the new
    // id.
    _selectedId = id;
    onChangeData(searchDataFromId(id));
}

PaymentRequestModel PaymentRequestList::searchDataFromId(qint64 id)
{
    if (_dataSet.isEmpty())
        return PaymentRequestModel();
    if (const PaymentRequestModel *row = _dataSet.rowOfId(id))
        return *row;
    // An id that is not held, -1 included, gives the first row; _selectedId itself is left as it
    // is.
    return _dataSet.rows()[0];
}

void PaymentRequestList::onChangeData(const PaymentRequestModel &request)
{
    // A copy, so it outlives the rows when a read replaces them.
    _selectedRequest = request;
    if (_options.onChangeData)
        _options.onChangeData(request);
    rebuildBottomBar();
}

void PaymentRequestList::setBusy(bool busy)
{
    if (showBusy(busy))
        placeParts();
}

QList<ZuMenuItem> PaymentRequestList::menuItems(qint64 id)
{
    QList<ZuMenuItem> items{
        {.key = QStringLiteral("add"), .text = QStringLiteral("Ajouter"), .icon = Glyphs::add}};
    const PaymentRequestModel *row = _dataSet.rowOfId(id);
    // On no known row, only "add" is offered.
    if (!row)
        return items;
    if (row->RequestSend) {
        items.append({.key = QStringLiteral("show"),
                      .text = QStringLiteral("Voir le détail"),
                      .icon = Glyphs::eye});
    } else {
        items.append({.key = QStringLiteral("edit"),
                      .text = QStringLiteral("Modifier"),
                      .icon = Glyphs::edit});
        items.append({.key = QStringLiteral("delete"),
                      .text = QStringLiteral("Supprimer"),
                      .icon = Glyphs::remove});
        // A send in doubt is looked up at URSSAF before anything is posted again.
        const bool inDoubt = requestIsInDoubt(*row);
        // The key stays "send" in both cases, so actions() follows the same path; only the text
        // and icon differ.
        items.append(
            {.key = QStringLiteral("send"),
             .text = inDoubt ? QStringLiteral("Vérifier l'envoi") : QStringLiteral("Envoyer"),
             .icon = inDoubt ? Glyphs::sync : Glyphs::send});
    }
    return items;
}

void PaymentRequestList::actions(const QString &key, const PaymentRequestModel &request)
{
    // Handled before the test for an empty request, because adding needs no row while the other
    // keys do.
    if (key == u"add") {
        add();
        return;
    }
    if (request.isEmpty())
        return;
    if (key == u"edit")
        edit(request);
    else if (key == u"delete")
        deleteRequest(request.Id);
    else if (key == u"send")
        send(request);
    else if (key == u"show")
        showDetail(request);
}

void PaymentRequestList::validateIndex(int index)
{
    // A negative index stands for the selected row.
    const PaymentRequestModel *row =
        index >= 0 ? _dataSet.rowOfIndex(index) : _dataSet.rowOfId(_selectedId);
    if (!row)
        return;
    // The same split as in menuItems: a sent request is only shown, an unsent one can be edited.
    if (row->RequestSend)
        showDetail(*row);
    else
        edit(*row);
}

void PaymentRequestList::applySent(const PaymentRequestModel &stored)
{
    // Only the fields copied here change; the rest of the row stays as the list read it. An id not
    // held copies nothing.
    if (PaymentRequestModel *row = _dataSet.rowOfId(stored.Id)) {
        row->AtpIdDemandePaiement = stored.AtpIdDemandePaiement;
        row->StatusCode = stored.StatusCode;
        row->StatusLabel = stored.StatusLabel;
        row->RequestSendDate = stored.RequestSendDate;
        row->RequestSend = stored.RequestSend;
        row->ModDate = stored.ModDate;
        row->AtpUnconfirmedSendDate = stored.AtpUnconfirmedSendDate;
    }
    // The new status can move the row out of the group shown, so a redraw alone would not be
    // enough.
    refreshFilter();
    rebuildGrid();
}
