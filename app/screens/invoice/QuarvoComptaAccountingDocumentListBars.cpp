// The parts of the invoice list: header row, grid rebuild, bottom bar and their placement.

#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"

#include "app/screens/list_parts/ListBarParts.h"
#include "app/screens/list_parts/ListHeaderCells.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/text/ZuInputText.h"

// Makes the captions from the controller's column table, so that titles and widths are changed
// there and not here. The card gets its place later, in placeParts.
void QuarvoComptaAccountingDocumentList::buildHeader()
{
    using namespace listparts;
    auto *row = new QWidget;
    new ListRowLayout(row);
    // None of the captions orders the rows.
    const auto &columns = QuarvoComptaAccountingDocumentListController::columns();
    std::vector<HeaderCaption> captions;
    for (std::size_t i = 0; i < columns.size(); ++i)
        captions.push_back({columns[i].flex, columns[i].title, fixedCaption(i, columns.size())});
    syncHeaderCells(_headerCells, row, captions);
    _header = headerCard(row, headerHeight, this);
}

// Hands the grid its options again with the current selection. It has to be called after each
// change of the rows or of _selectedId, as the grid is given the id by value here.
void QuarvoComptaAccountingDocumentList::rebuildGrid()
{
    _grid->setOptions(&_controller, _selectedId, {},
                      withTabKeys({.onSelectId =
                                       [this](qint64 id) {
                                           _selectedId = id;
                                           rebuildGrid();
                                       },
                                   .onValidateIndex =
                                       [this](int) {
                                           // The index is not used: the row chosen is the selected
                                           // one, and in browse mode nothing happens.
                                           if (_options.selectDialog)
                                               select(_selectedId);
                                       }}));
}

void QuarvoComptaAccountingDocumentList::buildBottomBar()
{
    using namespace listparts;
    auto *content = new PlacingRow([this] { placeBarControls(); }, true);
    _search = searchField(
        QStringLiteral("Rechercher une facture"), _dataSet.search,
        [this](const QString &text) { setSearch(text); }, content);
    // The id is read when the button is pressed, not when the bar is built. Ok goes through
    // select, which can refuse the invoice; the other endings go straight to finish with a result
    // that holds no invoice.
    _buttons = endingButtons(
        _options.selectDialog, [this] { select(_selectedId); },
        [this](ModalDialogActionResults end) {
            ModalDialogReturn result;
            result.result = end;
            finish(result);
        },
        content);
    _bottomBar = bottomBarCard(content, bottomBarHeight, this);
}

// Needs the header, grid and bottom bar to exist, which is why the constructor calls it last.
// Resizing and a change of the busy state call it again.
void QuarvoComptaAccountingDocumentList::placeParts()
{
    using namespace listparts;
    const int w = width();
    const int h = height();
    // The grid takes what the two bars leave; the height stops at 0 when the list is shorter than
    // both together.
    _grid->setGeometry(0, headerHeight, w, qMax(0, h - headerHeight - bottomBarHeight));
    _header->setGeometry(0, 0, w, headerHeight);
    // Both bars are raised over the grid, so that nothing of it covers their edges.
    _header->raise();
    _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
    _bottomBar->raise();
    placeBarControls();
    placeNotice(size());
    centreOver(_busyIndicator, size());
}

// The search box at the left, the buttons at the right.
void QuarvoComptaAccountingDocumentList::placeBarControls()
{
    using namespace listparts;
    placeInRow(_search, barPadding, searchWidth);
    placeAtRowEnd(_buttons);
}
