// The parts of the URSSAF search list: header row, grid, bottom bar, no-result message.

#include "app/screens/search/SearchResultList.h"

#include "app/data/settings/SettingData.h"
#include "app/screens/list_parts/ListBarParts.h"
#include "app/screens/list_parts/ListHeaderCells.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DataRow.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/kit/Glyphs.h"

#include <QVBoxLayout>

namespace {

constexpr QRgb searchColor = 0xFF2196F3;
constexpr QRgb noResultTextColor = 0xFF9E9E9E;
constexpr int barSpacing = 10;
constexpr int noResultWidth = 600;

} // namespace

// Creates the header row and the grid under it. The captions come from the controller's `headers`,
// so titles and cells share their flex values. The grid starts with empty menu and callback
// arguments; rebuildGrid() supplies them.
void SearchResultList::buildHeader()
{
    using namespace listparts;
    _header = new QWidget(this);
    new ListRowLayout(_header);
    const auto &headers = SearchResultListController::headers;
    std::vector<HeaderCaption> captions;
    for (std::size_t at = 0; at < headers.size(); ++at)
        captions.push_back({headers[at].flex, QString::fromUtf8(headers[at].text),
                            fixedCaption(at, headers.size())});
    syncHeaderCells(_headerCells, _header, captions);
    _grid = new DatasListView(&_controller, _selectedId, {}, {}, this);
}

void SearchResultList::buildBottomBar()
{
    using namespace listparts;
    auto *content = new PlacingRow([this] { placeBarControls(); });
    const settingUserInterfaceData &ui = setting::data->userInterface;
    _periodField = new ZuInputDateSpanDesktopPicker(
        _period.begin, InputDecorationTypes::roundborder3, ui.canenterkeyboarddate, _period.end,
        QString(), QString(), [this](const QDateTime &date) { setBeginDate(date); },
        [this](const QDateTime &date) { setEndDate(date); }, ui.datepickercalendartype,
        // The halves follow the keyboard focus, so that the dates can be typed.
        {.decorationOnChild = false,
         .globalFocus = true,
         .labelText = QString(),
         .onTypingEnded = [this] { periodTyped(); },
         .padding = QMargins(),
         .prefixBeginDatePadding = QMargins(0, 0, 8, 0),
         .prefixBeginDateVisible = true,
         .prefixEndDatePadding = QMargins(0, 0, 8, 0),
         .spaceBetweenDates = 30},
        content);
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its Task
    // object being kept.
    _searchButton = new ZuIconButton(
        searchColor, [this] { search(); }, QMargins(), 30,
        {.icon = Glyphs::search,
         .iconSize = 18,
         .text = QStringLiteral("Rechercher"),
         .textMultiLines = false,
         .autoSize = true},
        content);
    _closeButtons = closeButton([this] { close(); }, content);
    // Has to come after the period field is created, since bottomBarHeight() reads that field's
    // size hint.
    _bottomBar = bottomBarCard(content, bottomBarHeight(), this);
}

void SearchResultList::buildNoResult()
{
    _noResult = new QWidget(this);
    // The message lies over the grid and is raised above it by placeParts(), so mouse events must
    // pass through to what is under it.
    _noResult->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(_noResult);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _noResultIcon = new ZuIcon(Glyphs::searchOff, noResultColor, 100,
                               {.circleRippleVisible = false, .circleVisible = false});
    _noResultText = new ZuText(QString(), {.multiLines = true,
                                           .textAlign = ZuTextAlign::center,
                                           .textColor = noResultTextColor,
                                           .textExpanded = true,
                                           .textFontSize = 14});
    column->addWidget(_noResultIcon, 0, Qt::AlignHCenter);
    column->addWidget(_noResultText);
    buildBusyIndicator(this);
}

// Brings the parts in line with the current state. placeParts() comes last because the heights it
// computes depend on what was just set: the text of the no-result message and the size hint of the
// period field.
void SearchResultList::rebuild()
{
    rebuildGrid();
    rebuildPeriodField();
    _noResultText->setText(noResultText());
    _noResult->setVisible(isNoResultShown());
    _busyIndicator->setVisible(_busy);
    placeParts();
}

void SearchResultList::rebuildGrid()
{
    // The grid is handed the selection and the menu as values, so it has to be given them again
    // whenever _selectedId changes.
    _grid->setOptions(&_controller, _selectedId, menuItems(),
                      withTabKeys({.onMenuSelection =
                                       [this](const DataRow &row, const QString &key) {
                                           const auto *result = row.as<SearchModel>();
                                           // Only the "show" entry on a filled result does
                                           // something. The index is looked up from the Id at that
                                           // moment, as showDetail() works by index.
                                           if (key == QStringLiteral("show") && result &&
                                               result->isNotEmpty())
                                               showDetail(_controller.indexOfId(result->Id));
                                       },
                                   .onSelectId =
                                       [this](qint64 id) {
                                           // The selection is stored before the rebuild, which
                                           // reads it both for the grid and, through menuItems(),
                                           // for the row menu.
                                           _selectedId = id;
                                           rebuildGrid();
                                       },
                                   .onValidateIndex = [this](int index) { showDetail(index); }}));
}

void SearchResultList::rebuildPeriodField()
{
    const settingUserInterfaceData &ui = setting::data->userInterface;
    // The field's own options are read and given back, which keeps the paddings and the typing
    // callback set in buildBottomBar(). Only the dates, the two callbacks and the user's settings
    // are renewed here.
    ZuInputDateSpanDesktopPicker::Options options = _periodField->options();
    _periodField->setOptions(
        _period.begin, InputDecorationTypes::roundborder3, ui.canenterkeyboarddate, _period.end,
        QString(), QString(), [this](const QDateTime &date) { setBeginDate(date); },
        [this](const QDateTime &date) { setEndDate(date); }, ui.datepickercalendartype, options);
}

int SearchResultList::bottomBarHeight() const
{
    // The field gets 4 pixels of room beyond its hint. With the minimum of 40, a hint of 30 gives
    // 34 and so a bar of 40, while a hint of 50 gives a bar of 54.
    return qMax(minimumBottomBarHeight, _periodField->sizeHint().height() + 4);
}

void SearchResultList::placeParts()
{
    using namespace listparts;
    const int w = width();
    const int h = height();
    const int bar = bottomBarHeight();
    _header->setGeometry(0, 0, w, headerHeight);
    // The grid takes what the header and the bar leave. When the widget is shorter than those two
    // together the height stops at 0 instead of going negative.
    _grid->setGeometry(0, headerHeight, w, qMax(0, h - headerHeight - bar));
    _bottomBar->setGeometry(0, h - bar, w, bar);
    placeBarControls();
    const int textWidth = qMin(noResultWidth, w);
    // The text wraps, so its height depends on the width it gets. A layout without
    // height-for-width answers -1, and the size hint is used instead.
    const int noResultHeight = _noResult->layout()->heightForWidth(textWidth) > 0
                                   ? _noResult->layout()->heightForWidth(textWidth)
                                   : _noResult->sizeHint().height();
    // Centred over the whole widget, not over the grid alone: at a width of 900 the message is 600
    // wide and starts at 150. A widget narrower than 600 gives it its full width.
    _noResult->setGeometry((w - textWidth) / 2, (h - noResultHeight) / 2, textWidth,
                           noResultHeight);
    _noResult->raise();
    centreOver(_busyIndicator, size());
}

// The period at the left, "Rechercher" next to it, "Fermer" at the right.
void SearchResultList::placeBarControls()
{
    using namespace listparts;
    placeInRow(_periodField, barPadding, periodWidth);
    // Starts 360 after the bar's left padding: the 350 of the period field and 10 of spacing. The
    // field's width is fixed, so the button does not move with the dates.
    placeInRow(_searchButton, barPadding + periodWidth + barSpacing);
    placeAtRowEnd(_closeButtons);
}
