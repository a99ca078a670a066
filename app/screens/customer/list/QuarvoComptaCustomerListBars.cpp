// The parts of the accounting customer list: header row, grid rebuild, bottom bar.

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"

#include "app/shell/AppFlags.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"

namespace {

using States = CustomersListRegistrationStates;

constexpr QRgb barColor = 0xFFF0F0F0;
constexpr QRgb filterBackground = 0xFFDCDCDC;
constexpr QRgb filterThumb = 0xFF2196F3;
constexpr int barPadding = 10;

ZuText *segmentLabel(const QString &text, bool selected)
{
    return new ZuText(text, {.margin = QMargins(12, 4, 12, 4),
                             .textColor = selected ? 0xFFFFFFFF : 0xFF323232,
                             .textFontSize = 12,
                             .textFontWeight = selected ? 700 : 400});
}

ZuSlidingSegmentedControl::Children filterSegments(States current)
{
    const std::pair<States, QString> segments[] = {
        {States::all, QStringLiteral("Tout")},
        {States::registered, QStringLiteral("Inscrits")},
        {States::noregistered, QStringLiteral("Non inscrits")}};
    ZuSlidingSegmentedControl::Children children;
    for (const auto &[state, text] : segments)
        children.push_back({int(state), segmentLabel(text, state == current)});
    return children;
}

// The row inside the bottom bar: places its controls whenever the card gives it its size.
class BottomBarRow : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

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
    auto *row = static_cast<ListRowLayout *>(_header->layout());
    int at = 0;
    for (const ColumnDatas &column : _controller.columns.items()) {
        if (column.name.isEmpty())
            continue;
        HeaderCellListView::Options options{.enable = column.enable,
                                            .order = column.order,
                                            .orderDirection = column.orderDirection};
        if (column.enable)
            options.onOrder = [this, name = column.name] { onOrder(name); };
        if (at < _headerCells.size()) {
            _headerCells[at]->setOptions(column.flex, column.text, options);
        } else {
            auto *cell = new HeaderCellListView(column.flex, column.text, options, _header);
            row->addWidget(cell);
            _headerCells.append(cell);
        }
        ++at;
    }
}

void QuarvoComptaCustomerList::rebuildGrid()
{
    _grid->setOptions(&_controller, _selectedId, menuItems(),
                      {.onMenuSelection =
                           [this](const DataRow &row, const QString &key) {
                               if (const auto *customer = row.as<QuarvoComptaCustomerModel>())
                                   actions(key, *customer);
                           },
                       .onSelectId =
                           [this](qint64 id) {
                               _selectedId = id;
                               rebuildGrid();
                           },
                       .onValidateIndex = [this](int index) { validateIndex(index); }});
}

void QuarvoComptaCustomerList::buildBottomBar()
{
    auto *content = new BottomBarRow;
    content->onResize = [this] { placeBarControls(); };
    _search = new ZuInputText(
        InputDecorationTypes::roundbordersearchdesktoplist, _dataSet.search,
        [this](const QString &text) { setSearch(text); },
        {.labelText = QStringLiteral("-"),
         .padding = QMargins(),
         .suffix = new ZuIcon(Glyphs::search, 0xFF969696, 18)},
        content);

    if (!_options.selectDialog) {
        _filter = new ZuSlidingSegmentedControl(
            filterBackground, filterSegments(_dataSet.registrationState),
            int(_dataSet.registrationState), {},
            [this](const QVariant &value) {
                setRegistrationState(States(value.isValid() ? value.toInt() : 0));
            },
            filterThumb, content);
    }

    _buttons = new CustomModalDialogButtons(
        {.actionButtons = _options.selectDialog ? ModalDialogActionButtons::okcancel
                                                : ModalDialogActionButtons::close,
         .onResult =
             [this](const ModalDialogReturn &pressed) {
                 ModalDialogReturn result;
                 switch (pressed.result) {
                 case ModalDialogActionResults::ok:
                     select(_selectedId);
                     return;
                 case ModalDialogActionResults::cancel:
                     result.result = ModalDialogActionResults::cancel;
                     break;
                 default:
                     // Registrations made here change the shell's and the dashboard's figures.
                     AppFlags::requestRefresh();
                     result.result = ModalDialogActionResults::close;
                     break;
                 }
                 finish(result);
             }},
        content);

    _bottomBar = new ZuCardContainer({.style = zuContainerStyle::stackshadowtop,
                                      .color = barColor,
                                      .height = bottomBarHeight,
                                      .margin = QMargins(),
                                      .padding = QMargins(),
                                      .borderRadius = 0,
                                      .child = content},
                                     this);
}

void QuarvoComptaCustomerList::rebuildFilter()
{
    if (!_filter)
        return;
    _filter->setOptions(
        filterBackground, filterSegments(_dataSet.registrationState),
        int(_dataSet.registrationState), {},
        [this](const QVariant &value) {
            setRegistrationState(States(value.isValid() ? value.toInt() : 0));
        },
        filterThumb);
    placeParts();
}

void QuarvoComptaCustomerList::placeParts()
{
    const int w = width();
    const int h = height();
    _header->setGeometry(0, 0, w, headerHeight);
    _grid->setGeometry(0, headerHeight, w, qMax(0, h - headerHeight - bottomBarHeight));
    _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
    placeBarControls();
    const QSize spinner = _busyIndicator->sizeHint();
    _busyIndicator->setGeometry((w - spinner.width()) / 2, (h - spinner.height()) / 2,
                                spinner.width(), spinner.height());
    _busyIndicator->raise();
}

// The search box at the left, the filter in the middle, the buttons at the right.
void QuarvoComptaCustomerList::placeBarControls()
{
    QWidget *content = _search->parentWidget();
    const int barHeight = content->height();
    const QSize search = _search->sizeHint();
    _search->setGeometry(barPadding, (barHeight - search.height()) / 2, searchWidth,
                         search.height());
    const QSize buttons = _buttons->sizeHint();
    _buttons->setGeometry(content->width() - buttons.width(), (barHeight - buttons.height()) / 2,
                          buttons.width(), buttons.height());
    if (_filter) {
        const QSize filter = _filter->sizeHint();
        _filter->setGeometry((content->width() - filter.width()) / 2,
                             (barHeight - filter.height()) / 2, filter.width(), filter.height());
    }
}
