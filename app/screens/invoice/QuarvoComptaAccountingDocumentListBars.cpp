// The parts of the invoice list: header row, grid rebuild, bottom bar and their placement.

#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"

#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"

namespace {

constexpr QRgb barColor = 0xFFF0F0F0;
constexpr int barPadding = 10;

// A row inside a card that places its controls whenever the card gives it its size, and
// again when a control's size hint changes (a toolbar's rebuilt items show a moment later).
class BarRow : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && onResize)
            onResize();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

void QuarvoComptaAccountingDocumentList::buildHeader()
{
    auto *row = new QWidget;
    auto *layout = new ListRowLayout(row);
    const auto &columns = QuarvoComptaAccountingDocumentListController::columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // None of the captions orders the rows.
        auto *cell =
            new HeaderCellListView(columns[i].flex, columns[i].title,
                                   {.enable = false, .rightBorder = i + 1 < columns.size()}, row);
        layout->addWidget(cell);
        _headerCells.append(cell);
    }
    _header = new ZuCardContainer({.style = zuContainerStyle::stackshadowbottom,
                                   .color = barColor,
                                   .height = headerHeight,
                                   .margin = QMargins(),
                                   .padding = QMargins(),
                                   .borderRadius = 0,
                                   .child = row,
                                   .enableFocusGroup = false},
                                  this);
}

void QuarvoComptaAccountingDocumentList::rebuildGrid()
{
    _grid->setOptions(&_controller, _selectedId, {},
                      {.onSelectId =
                           [this](qint64 id) {
                               _selectedId = id;
                               rebuildGrid();
                           },
                       .onValidateIndex =
                           [this](int) {
                               if (_options.selectDialog)
                                   select(_selectedId);
                           }});
}

void QuarvoComptaAccountingDocumentList::buildBottomBar()
{
    auto *content = new BarRow;
    content->onResize = [this] { placeBarControls(); };
    _search = new ZuInputText(
        InputDecorationTypes::roundbordersearchdesktoplist, _dataSet.search,
        [this](const QString &text) { setSearch(text); },
        {.labelText = QStringLiteral("-"),
         .padding = QMargins(),
         .suffix = new ZuIcon(Glyphs::search, 0xFF969696, 18)},
        content);
    _buttons = new CustomModalDialogButtons(
        {.actionButtons = _options.selectDialog ? ModalDialogActionButtons::okcancel
                                                : ModalDialogActionButtons::close,
         .onResult =
             [this](const ModalDialogReturn &pressed) {
                 if (pressed.result == ModalDialogActionResults::ok) {
                     select(_selectedId);
                     return;
                 }
                 ModalDialogReturn result;
                 result.result = pressed.result == ModalDialogActionResults::cancel
                                     ? ModalDialogActionResults::cancel
                                     : ModalDialogActionResults::close;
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

void QuarvoComptaAccountingDocumentList::placeParts()
{
    const int w = width();
    const int h = height();
    _grid->setGeometry(0, headerHeight, w, qMax(0, h - headerHeight - bottomBarHeight));
    _header->setGeometry(0, 0, w, headerHeight);
    _header->raise();
    _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
    _bottomBar->raise();
    placeBarControls();
    const QSize spinner = _busyIndicator->sizeHint();
    _busyIndicator->setGeometry((w - spinner.width()) / 2, (h - spinner.height()) / 2,
                                spinner.width(), spinner.height());
    _busyIndicator->raise();
}

// The search box at the left, the buttons at the right.
void QuarvoComptaAccountingDocumentList::placeBarControls()
{
    QWidget *content = _search->parentWidget();
    const int barHeight = content->height();
    const QSize search = _search->sizeHint();
    _search->setGeometry(barPadding, (barHeight - search.height()) / 2, searchWidth,
                         search.height());
    const QSize buttons = _buttons->sizeHint();
    _buttons->setGeometry(content->width() - buttons.width(), (barHeight - buttons.height()) / 2,
                          buttons.width(), buttons.height());
}
