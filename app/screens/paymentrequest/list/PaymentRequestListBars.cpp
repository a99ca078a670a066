// The parts of the payment request list: header row, grid rebuild, bottom bar (actions, status
// filter, "Fermer") and their placement.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/screens/list_parts/ListBarParts.h"
#include "app/screens/list_parts/ListHeaderCells.h"
#include "app/shell/AppFlags.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/kit/Glyphs.h"

#include <algorithm>
#include <utility>

namespace {

// Each segment carries the enumerator as an int beside its caption. The filter gives that int back
// and setRequestStatus receives it cast to RequestStatus, so a value here has to be a real
// enumerator.
const listparts::FilterSegment statusSegments[] = {
    {int(RequestStatus::all), QStringLiteral("Tout")},
    {int(RequestStatus::prepare), QStringLiteral("Préparées")},
    {int(RequestStatus::sent), QStringLiteral("Envoyées")},
    {int(RequestStatus::valid), QStringLiteral("Validées")},
    {int(RequestStatus::paid), QStringLiteral("Payées")},
    {int(RequestStatus::cancel), QStringLiteral("Annulées")},
    {int(RequestStatus::reject), QStringLiteral("Rejetées")}};
// Shared by buildBottomBar, which makes the filter, and rebuildBottomBar, which resets it, so that
// both work from the same captions and style. It is initialised from statusSegments and therefore
// has to stay below it.
const listparts::SegmentFilter statusChoices{
    statusSegments,
    {.margin = QMargins(4, 4, 4, 4), .textColor = 0xFF505050},
    QStringLiteral("Statut")};

} // namespace

void PaymentRequestList::buildHeader()
{
    using namespace listparts;
    auto *row = new QWidget;
    new ListRowLayout(row);
    // No member keeps the row: rebuildHeader gets it back as the child of this card, so _header
    // must be set before that call.
    _header = headerCard(row, headerHeight, this);
    rebuildHeader();
}

// The titles of the list mode; the cells are made again only when the mode changes.
void PaymentRequestList::rebuildHeader()
{
    using namespace listparts;
    _header->setVisible(_options.headerVisible);
    // The cast is unchecked and relies on buildHeader having put a ZuCardContainer in _header,
    // with the row as its child.
    QWidget *row = static_cast<ZuCardContainer *>(_header)->options().child;
    const std::vector<RequestListColumn> columns =
        PaymentRequestListController::columns(_options.listMode);
    // Widths and titles come from the controller's columns(), whose shares standardRow repeats
    // cell by cell. A width changed on one side only would put the titles out of line with the
    // cells below.
    std::vector<HeaderCaption> captions;
    for (std::size_t i = 0; i < columns.size(); ++i)
        captions.push_back({columns[i].flex, columns[i].title, fixedCaption(i, columns.size())});
    syncHeaderCells(_headerCells, row, captions);
}

void PaymentRequestList::rebuildGrid()
{
    ++_gridRebuilds;
    // Set before the grid gets its options, because rowChild reads the mode to choose between the
    // wide and the compact row.
    _controller.listMode = _options.listMode;
    _grid->setOptions(
        &_controller, _selectedId, menuItems(_selectedId),
        withTabKeys({.onMenuSelection =
                         [this](const DataRow &row, const QString &key) {
                             // The grid hands over an untyped row; one that holds no
                             // PaymentRequestModel gives null and the key is dropped.
                             if (const auto *request = row.as<PaymentRequestModel>())
                                 actions(key, *request);
                         },
                     .onSelectId =
                         [this](qint64 id) {
                             // The selected id and the menu items handed to the grid were computed
                             // for the former selection, so selecting has to be followed by a
                             // rebuild that computes both again.
                             selectData(id);
                             rebuildGrid();
                         },
                     .onValidateIndex = [this](int index) { validateIndex(index); }}));
}

void PaymentRequestList::buildBottomBar()
{
    using namespace listparts;
    auto *content = new PlacingRow([this] { placeBarControls(); }, true);
    _buttonBar = new ZuButtonBar({}, {}, ZuButtonBarItemStyles::datalist, {}, content);
    _statusFilter = segmentFilter(
        statusChoices, int(_dataSet.requestStatus),
        [this](int value) { setRequestStatus(RequestStatus(value)); }, content);
    _statusFilter->setCursor(Qt::PointingHandCursor);
    _closeButton = listparts::closeButton([this] { close(); }, content);
    _bottomBar = bottomBarCard(content, bottomBarHeight, this);
    // The bar was made without items and gets them here. This comes last because it also places
    // the controls, which uses the filter and the close button without testing them for null.
    rebuildBottomBar();
}

// The buttons' enabled states follow the selected request; the filter follows the group.
void PaymentRequestList::rebuildBottomBar()
{
    using namespace listparts;
    // The embedded layout has no bar, so callers may come here in either layout.
    if (!_buttonBar)
        return;
    // With a prepared request selected, "edit" and "delete" are enabled and "show" is not; with a
    // sent one it is the reverse. With nothing selected only "add" stays enabled.
    const bool selected = _selectedId != -1 && _dataSet.isNotEmpty();
    const bool sent = _selectedRequest.RequestSend;
    const QList<ZuButtonBarItem> items{
        {.key = QStringLiteral("add"),
         .tooltip = QStringLiteral("Ajouter une demande"),
         .icon = Glyphs::add},
        {.key = QStringLiteral("edit"),
         .enabled = selected && !sent,
         .tooltip = QStringLiteral("Modifier une demande en préparation"),
         .icon = Glyphs::edit},
        {.key = QStringLiteral("delete"),
         .enabled = selected && !sent,
         .tooltip = QStringLiteral("Supprimer une demande en préparation"),
         .icon = Glyphs::remove},
        {.key = QStringLiteral("divider"), .type = ZuButtonBarItemTypes::divider},
        {.key = QStringLiteral("show"),
         .enabled = selected && sent,
         .tooltip = QStringLiteral("Voir le détail de la demande envoyée"),
         .icon = Glyphs::eye}};
    _buttonBar->setOptions(items,
                           [this](const QString &key) {
                               // The row is looked up at the moment of the press, so the action
                               // gets the request as the list holds it then. When no row has the
                               // selected id an empty request goes out: "add" still works, the
                               // other keys need a request that is not empty.
                               const PaymentRequestModel *row = _dataSet.rowOfId(_selectedId);
                               actions(key, row ? *row : PaymentRequestModel());
                           },
                           ZuButtonBarItemStyles::datalist, {});
    // The group comes from the data set, the one really applied, and not from the options, which
    // keep what the host asked for.
    resetSegmentFilter(_statusFilter, statusChoices, int(_dataSet.requestStatus),
                       [this](int value) { setRequestStatus(RequestStatus(value)); });
    placeBarControls();
}

void PaymentRequestList::close()
{
    // Asked for whether or not the host listens. The list does not hide or delete itself here:
    // closing is left to onClose, and without that callback nothing else happens.
    AppFlags::requestRefresh();
    if (_options.onClose) {
        ModalDialogReturn result;
        result.result = ModalDialogActionResults::close;
        _options.onClose(result);
    }
}

void PaymentRequestList::placeParts()
{
    using namespace listparts;
    const int w = width();
    const int h = height();
    const QMargins &padding = _options.listPadding;
    // With the default padding (30 above, 40 below) a dialog 580 high leaves the grid 510. qMax
    // stops a widget smaller than its padding from producing a negative size.
    _grid->setGeometry(padding.left(), padding.top(), qMax(0, w - padding.left() - padding.right()),
                       qMax(0, h - padding.top() - padding.bottom()));
    _header->setGeometry(0, 0, w, headerHeight);
    // The header covers the top of the list's area, where the grid may also reach when the padding
    // is small, so it is raised above it. The bottom bar is raised for the same reason.
    _header->raise();
    if (_bottomBar) {
        _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
        _bottomBar->raise();
        placeBarControls();
    }
    centreOver(_busyIndicator, size());
    placeNotice(size());
}

// The actions at the left, the status filter in the middle, "Fermer" at the right.
void PaymentRequestList::placeBarControls()
{
    using namespace listparts;
    if (!_buttonBar)
        return;
    const int rowWidth = _buttonBar->parentWidget()->width();
    const int barWidth = _buttonBar->sizeHint().width();
    placeInRow(_buttonBar, barPadding);
    placeAtRowEnd(_closeButton);
    // Centred in the room between the actions and "Fermer".
    const int left = barPadding + barWidth + barPadding;
    // Never below zero, even when the actions and "Fermer" already fill the row. With a room of
    // 600, a filter 400 wide starts 100 after `left`; one 700 wide is cut to 600 and starts at
    // `left`.
    const int room = std::max(0, rowWidth - _closeButton->sizeHint().width() - barPadding - left);
    const int filterWidth = std::min(_statusFilter->sizeHint().width(), room);
    placeInRow(_statusFilter, left + (room - filterWidth) / 2, filterWidth);
}
