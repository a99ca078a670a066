// The parts of the accounting customer list: header row, grid rebuild, bottom bar.

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"

#include "app/screens/list_parts/ListBarParts.h"
#include "app/screens/list_parts/ListHeaderCells.h"
#include "app/shell/AppFlags.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/text/ZuInputText.h"

namespace {

using States = CustomersListRegistrationStates;

// Each state travels through the filter as a plain int: cast here, handed back by the filter's
// callback, then cast back with States(value) before setRegistrationState gets it.
const listparts::FilterSegment registrationSegments[] = {
    {int(States::all), QStringLiteral("Tout")},
    {int(States::registered), QStringLiteral("Inscrits")},
    {int(States::noregistered), QStringLiteral("Non inscrits")}};
// Used both to build the filter and to reset it, so the two always offer the same segments in the
// same order.
const listparts::SegmentFilter registrationChoices{
    registrationSegments,
    {.margin = QMargins(12, 4, 12, 4), .textColor = 0xFF323232},
    QStringLiteral("Inscription")};

} // namespace

void QuarvoComptaCustomerList::buildHeader()
{
    _header = new QWidget(this);
    new ListRowLayout(_header);
    rebuildHeader();
}

// The cells are made once and rebuilt in place: a click on a caption rebuilds the header.
void QuarvoComptaCustomerList::rebuildHeader()
{
    using namespace listparts;
    std::vector<HeaderCaption> captions;
    for (const ColumnDatas &column : _controller.columns.items()) {
        // A column without a name gets no caption, so the header can hold fewer cells than the
        // controller has columns.
        if (column.name.isEmpty())
            continue;
        HeaderCellListView::Options options{.enable = column.enable,
                                            .order = column.order,
                                            .orderDirection = column.orderDirection};
        // Only an enabled column can be ordered by a click. The name is copied into the callback,
        // which outlives this loop's reference to the column.
        if (column.enable)
            options.onOrder = [this, name = column.name] { onOrder(name); };
        captions.push_back({column.flex, column.text, options});
    }
    syncHeaderCells(_headerCells, _header, captions);
}

// Hands the grid its whole state again: controller, selected id, row menu and callbacks. Code that
// changes one of these calls it afterwards, as the grid is given them only here.
void QuarvoComptaCustomerList::rebuildGrid()
{
    _grid->setOptions(
        &_controller, _selectedId, menuItems(),
        withTabKeys({.onMenuSelection =
                         [this](const DataRow &row, const QString &key) {
                             // A row that holds another type of record gives null here, and the
                             // menu choice is then dropped.
                             if (const auto *customer = row.as<QuarvoComptaCustomerModel>())
                                 actions(key, *customer);
                         },
                     .onSelectId =
                         [this](qint64 id) {
                             // Stored before the rebuild, which reads it twice: for the
                             // highlighted row and, through menuItems(), for the menu of that row.
                             _selectedId = id;
                             rebuildGrid();
                         },
                     .onValidateIndex = [this](int index) { validateIndex(index); }}));
}

void QuarvoComptaCustomerList::buildBottomBar()
{
    using namespace listparts;
    auto *content = new PlacingRow([this] { placeBarControls(); });
    _search = searchField(
        QStringLiteral("Rechercher un client"), _dataSet.search,
        [this](const QString &text) { setSearch(text); }, content);

    // In select mode `_filter` stays null, which rebuildFilter and placeBarControls both test
    // before using it.
    if (!_options.selectDialog) {
        _filter = segmentFilter(
            registrationChoices, int(_dataSet.registrationState),
            [this](int value) { setRegistrationState(States(value)); }, content);
    }

    // The selected id is read when the button is pressed, not when the bar is built, so a later
    // selection counts.
    _buttons = endingButtons(
        _options.selectDialog, [this] { select(_selectedId); },
        [this](ModalDialogActionResults end) {
            // Registrations made here change the shell's and the dashboard's figures.
            if (end == ModalDialogActionResults::close)
                AppFlags::requestRefresh();
            // This way out carries only the ending, with no row; a chosen customer leaves through
            // select().
            ModalDialogReturn result;
            result.result = end;
            finish(result);
        },
        content);

    _bottomBar = bottomBarCard(content, bottomBarHeight, this);
}

void QuarvoComptaCustomerList::rebuildFilter()
{
    using namespace listparts;
    if (!_filter)
        return;
    resetSegmentFilter(_filter, registrationChoices, int(_dataSet.registrationState),
                       [this](int value) { setRegistrationState(States(value)); });
    // The filter is centred from its size hint, so it is placed again after a reset.
    placeParts();
}

void QuarvoComptaCustomerList::placeParts()
{
    using namespace listparts;
    const int w = width();
    const int h = height();
    _header->setGeometry(0, 0, w, headerHeight);
    // The grid takes what the two bars leave. Were they 100 high together in a list of 80, the
    // height would be 0 instead of -20.
    _grid->setGeometry(0, headerHeight, w, qMax(0, h - headerHeight - bottomBarHeight));
    _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
    placeBarControls();
    placeNotice(size());
    centreOver(_busyIndicator, size());
}

// The search box at the left, the filter in the middle, the buttons at the right.
void QuarvoComptaCustomerList::placeBarControls()
{
    using namespace listparts;
    placeInRow(_search, barPadding, searchWidth);
    placeAtRowEnd(_buttons);
    if (_filter) {
        const int rowWidth = _filter->parentWidget()->width();
        // Centred on the whole row, whatever the widths of the search box and buttons: a filter
        // 300 wide in a row of 900 starts at 300.
        placeInRow(_filter, (rowWidth - _filter->sizeHint().width()) / 2);
    }
}
