#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/list_parts/ListScreenParts.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "app/screens/paymentrequest/list/RequestListMode.h"
#include "common/administration/SapRequestStatus.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/menu/ZuMenuItem.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class CustomModalDialogButtons;
class DatasListView;
class FollowedRows;
class HeaderCellListView;
class ZuBusyIndicator;
class ZuButtonBar;
class ZuCardContainer;
class ZuSlidingSegmentedControl;

// Options of `PaymentRequestList`; every option not given keeps the default shown.
struct PaymentRequestListOptions
{
    // The request the host holds selected (-1: none). The dialog host keeps the id it is told
    // through onChangeData; the list's own selection is what its bar and menus act on.
    qint64 selectedId = -1;
    // The status group shown once the rows are loaded, and again after every reload.
    RequestStatus requestStatus = RequestStatus::all;
    // True in setOptions: read the rows again (see reload()). The first load needs no flag.
    bool reload = false;
    // The header row of the column titles.
    bool headerVisible = true;
    // Dialog layout (580 high, with the bottom bar: actions, status filter, "Fermer"), or the
    // embedded layout (the grid only).
    bool isDialog = false;
    RequestListMode listMode = RequestListMode::standard;
    // Space around the grid (the header and the bottom bar lie over it).
    QMargins listPadding{0, 30, 0, 40};
    // Told each newly selected request (an empty request when no row is shown).
    std::function<void(const PaymentRequestModel &)> onChangeData;
    // "Fermer" of the bottom bar, with the close record.
    std::function<void(const ModalDialogReturn &)> onClose;
    // The number of rows shown, after every filtering (every load, reload, status change,
    // send and deletion).
    std::function<void(int)> onCount;
    // A reload has started.
    std::function<void()> onUpdateDatas;
    // The host reads the rows of the status group and gives them (takeRows): the list reads
    // none when shown, and its own reads (after an edit, a table emptied) read that group
    // alone. A written request that enters the group joins the rows, one that leaves it
    // leaves them.
    bool rowsFromHost = false;
};

// The payment request list: the stored requests of PAYMENT_REQUEST (not deleted, with their
// customer's name, most recently sent first) filtered by status group, and every action on a
// request: add (a registered customer, then one of its unused invoices, then the edit dialog),
// edit, delete, send to URSSAF and show the details of a sent request. The grid, its row menu
// and its double click work the same in both layouts.
//
// In its dialog ("Demandes de paiements", ShowPaymentRequestListDialog) it has the header
// row, the bottom bar with the action buttons, the status filter and "Fermer".
//
// Embedded in the dashboard, one list per panel, the compact columns and no bar:
//
//     auto *list = new PaymentRequestList(
//         {.requestStatus = RequestStatus::prepare,
//          .headerVisible = false,
//          .listMode = RequestListMode::widget,
//          .listPadding = QMargins(0, 40, 0, 0),
//          .onCount = [this](int count) { _prepareCount = count; }},
//         panel);
//     ...
//     list->reload(); // at every rebuild of the dashboard: the rows are read again
//
// The rows are read when the list is first shown (the busy indicator shows until then), and
// again on reload(), after an edit or an add, each time off the interface thread
// (RequestListRead): a hundred thousand requests are read while the window goes on, and the
// requests written meanwhile are read again over them. onCount reports the rows shown after each
// filtering (at the first load, first for every row, then for the status group). While a
// request is being sent, its "Envoyer" shows busy and does nothing in every list of the
// application (RoadsInFlight), and every road to its edit or deletion (double click, bar,
// row menu, the embedded list's pencil) is refused with a message. The edit dialog's save and
// the deletion read the stored request again and leave a request sent meanwhile as it is. A
// request whose send URSSAF did not confirm reads "Envoi non confirmé", its send looks it up
// first, and its deletion is refused until a look-up found that URSSAF does not hold it.
//
// The list follows its records: whenever a request it holds is written, by any road (a send,
// a look-up that links it, the status synchronisation, a search), its row is read again and
// shown as stored, without a reload; the written rows are read a run at a time, one run per
// turn of the event loop, found by Id, and a write that changes nothing a row shows (a backup's
// relinking) changes nothing on screen. A table of requests or customers emptied whole
// (delete-all) is read again whole. A road started from a row reads its request again first
// and acts on what is stored: a request sent meanwhile opens its detail, a send now in doubt
// is looked up.
class PaymentRequestList : public QWidget, public ListScreenParts
{
    Q_OBJECT
public:
    using Options = PaymentRequestListOptions;
    static constexpr int dialogHeight = 580;
    // Written requests read again per turn of the event loop: about a millisecond of reading.
    static constexpr int followRunRows = 256;

    explicit PaymentRequestList(Options options = {}, QWidget *parent = nullptr);
    ~PaymentRequestList() override;

    // The host's rebuild: the new options take effect; with `reload` the rows are read again.
    void setOptions(Options options);
    // Reads the rows again, then shows the options' status group with its first row selected.
    // Before the first load, nothing (the first showing loads).
    void reload();

    // The host's read (rowsFromHost): markHostRead() when it begins, then takeRows() with the
    // rows it read, shown as a reload shows them (the requests written since the mark are
    // read again over them), or showReadFailure() when the application's file could not be
    // read.
    void markHostRead();
    void takeRows(RowList<PaymentRequestModel> rows);
    void showReadFailure(FailureKind kind);

    const Options &options() const { return _options; }
    PaymentRequestDataSet &dataSet() { return _dataSet; }
    const SapRequestStatus &statusLabels() const { return _statusLabels; }
    RequestStatus requestStatus() const { return _dataSet.requestStatus; }
    qint64 selectedId() const { return _selectedId; }
    const PaymentRequestModel &selectedRequest() const { return _selectedRequest; }
    // The rows have been read at least once.
    bool isLoaded() const { return _loaded; }
    // No read of the list's own runs, and every request written since it was told has been
    // read again and shown.
    bool followsCaughtUp() const;
    // The grid's rebuilds (each repaints its rows on screen) since the list was made.
    int gridRebuildCount() const { return _gridRebuilds; }

    // --- The list's operations -----------------------------------------------------------

    // Reads the rows off the interface thread (the busy indicator shows meanwhile), then filters
    // them and selects the first one (or keeps the selection); the options' status group is
    // applied first when `applyGroup`. A later read started meanwhile wins.
    QCoro::Task<> loadData(bool applyGroup = false);
    // The status filter applied again, the first row selected, onCount told.
    void refreshFilter();
    // A status group chosen by the user (the filter's segment).
    void setRequestStatus(RequestStatus status);
    // Selects the request `id` (the first row when it is not shown); nothing when selected.
    void selectData(qint64 id);
    // The row menu of the request `id`: "Ajouter", then "Voir le détail" (sent) or
    // "Modifier", "Supprimer", "Envoyer" ("Vérifier l'envoi" for a send in doubt) (not sent;
    // not when no row has that id).
    QList<ZuMenuItem> menuItems(qint64 id);
    // A menu or bar key on `request`: "add" whatever the request; "edit", "delete", "send" and
    // "show" on a request that is not empty.
    void actions(const QString &key, const PaymentRequestModel &request);

    // The roads. Each goes on when the list is closed meanwhile (its writes are still made)
    // but then shows and redraws nothing.
    QCoro::Task<> add();
    QCoro::Task<> edit(PaymentRequestModel request);
    QCoro::Task<> deleteRequest(qint64 id);
    QCoro::Task<> send(PaymentRequestModel request);
    QCoro::Task<> showDetail(PaymentRequestModel request);

    // The first step of the add road: the choice of a customer registered with URSSAF over
    // `context`; none when the user cancels. The customer list screen provides it when the
    // screens are registered; without one, "Ajouter" does nothing.
    using RegisteredCustomerPicker =
        std::function<QCoro::Task<std::optional<QuarvoComptaCustomerModel>>(
            QPointer<QWidget> context)>;
    static void setRegisteredCustomerPicker(RegisteredCustomerPicker picker);

    // --- Parts, for the host, tests and screenshots -------------------------------------

    // The grid, the header cells (empty when the header is hidden) and the busy indicator come
    // from ListScreenParts.
    PaymentRequestListController &controller() { return _controller; }
    // The bottom bar's parts; null in the embedded layout.
    ZuButtonBar *buttonBar() const { return _buttonBar; }
    ZuSlidingSegmentedControl *statusFilter() const { return _statusFilter; }
    CustomModalDialogButtons *closeButton() const { return _closeButton; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The rows of a read shown (the rows held before freed on a worker thread), or the file
    // named when it could not be read.
    // The requests told since that read began are read again over it.
    void showRead(RowList<PaymentRequestModel> rows, bool applyGroup,
                  std::optional<QList<qint64>> &toldSinceRead);
    void showFailure(FailureKind kind, std::optional<QList<qint64>> &toldSinceRead);
    void freeRowsElsewhere();
    void setBusy(bool busy);
    void onChangeData(const PaymentRequestModel &request);
    PaymentRequestModel searchDataFromId(qint64 id);
    void validateIndex(int index);
    void close();
    void applySent(const PaymentRequestModel &stored);
    // Following the stored requests (PaymentRequestListStored.cpp): the requests of `ids` that
    // the list holds wait for a run of `_followed`, which reads them again.
    void followStored(const QList<qint64> &ids);
    void applyStored(const QList<qint64> &ids);
    // The request table was emptied whole: every row is read again.
    void followEmptied(const QString &table);
    // With rowsFromHost: only the rows of the status group are read.
    void narrowToGroup();
    // The request of a row as stored now, written into its row before a road acts on it: none
    // when it is no longer stored (its row is taken out); the row as listed when it cannot be
    // read.
    std::optional<PaymentRequestModel> readAgain(const PaymentRequestModel &listed);
    // What storeIntoRows wrote: the rows, whether a row shows otherwise since (a row taken out
    // or put in too), the rows that entered or left the status group, whether rows were taken
    // out or put in, and the rows that show otherwise.
    struct StoredRead
    {
        RowList<PaymentRequestModel> rows;
        bool shownChanged = false;
        QSet<qint64> regrouped;
        bool rowsCameOrWent = false;
        QSet<qint64> changed;
    };
    // Writes `stored`, the requests of `ids` as stored now, into their rows, and takes out those
    // of `ids` no longer stored.
    StoredRead storeIntoRows(const QList<qint64> &ids, const RowList<PaymentRequestModel> &stored);
    // The rows shown again after some changed (the status group applied again to those that
    // entered or left it), the selection kept while shown; the grid repaints only when the
    // rows shown came or went, or a row on screen changed.
    void showAgain(const StoredRead &read);
    // The add road's choices (PaymentRequestListRoads.cpp).
    QCoro::Task<std::optional<QuarvoComptaCustomerModel>> pickRegisteredCustomer();

    // Parts (PaymentRequestListBars.cpp).
    void buildHeader();
    void rebuildHeader();
    void buildBottomBar();
    void rebuildBottomBar();
    void rebuildGrid();
    void placeParts();
    void placeBarControls();

    Options _options;
    PaymentRequestDataSet _dataSet;
    PaymentRequestListController _controller;
    SapRequestStatus _statusLabels;
    PaymentRequestModel _selectedRequest;
    qint64 _selectedId = -1;
    bool _firstBuild = true;
    bool _loaded = false;
    // The requests whose "Envoyer" pressed here waits for the URSSAF connection.
    QSet<qint64> _pressWaiting;
    FollowedRows *_followed = nullptr;
    // The requests told written since the host's read began (markHostRead), and since the
    // list's own read began.
    std::optional<QList<qint64>> _toldSinceHostRead;
    std::optional<QList<qint64>> _toldSinceOwnRead;
    // The reads started: only the last one's rows are shown.
    quint64 _reads = 0;
    // A read of the list's own runs.
    bool _reading = false;
    int _gridRebuilds = 0;

    QWidget *_header = nullptr;
    ZuButtonBar *_buttonBar = nullptr;
    ZuSlidingSegmentedControl *_statusFilter = nullptr;
    CustomModalDialogButtons *_closeButton = nullptr;
};
