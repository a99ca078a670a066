// The parts of the payment request list: header row, grid rebuild, bottom bar (actions, status
// filter, "Fermer") and their placement.

#include "app/screens/paymentrequest/list/PaymentRequestList.h"

#include "app/shell/AppFlags.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/kit/Glyphs.h"

#include <algorithm>
#include <utility>

namespace {

constexpr QRgb barColor = 0xFFF0F0F0;
constexpr QRgb filterBackground = 0xFFDCDCDC;
constexpr QRgb filterThumb = 0xFF2196F3;
constexpr int barPadding = 10;

ZuText *segmentLabel(const QString &text, bool selected)
{
    return new ZuText(text, {.margin = QMargins(4, 4, 4, 4),
                             .textColor = selected ? 0xFFFFFFFF : 0xFF505050,
                             .textFontSize = 12,
                             .textFontWeight = selected ? 700 : 400});
}

ZuSlidingSegmentedControl::Children statusSegments(RequestStatus current)
{
    const std::pair<RequestStatus, QString> segments[] = {
        {RequestStatus::all, QStringLiteral("Tout")},
        {RequestStatus::prepare, QStringLiteral("Préparées")},
        {RequestStatus::sent, QStringLiteral("Envoyées")},
        {RequestStatus::valid, QStringLiteral("Validées")},
        {RequestStatus::paid, QStringLiteral("Payées")},
        {RequestStatus::cancel, QStringLiteral("Annulées")},
        {RequestStatus::reject, QStringLiteral("Rejetées")}};
    ZuSlidingSegmentedControl::Children children;
    for (const auto &[status, text] : segments)
        children.push_back({int(status), segmentLabel(text, status == current)});
    return children;
}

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

void PaymentRequestList::buildHeader()
{
    auto *row = new QWidget;
    new ListRowLayout(row);
    _header = new ZuCardContainer({.style = zuContainerStyle::stackshadowbottom,
                                   .color = barColor,
                                   .height = headerHeight,
                                   .margin = QMargins(),
                                   .padding = QMargins(),
                                   .borderRadius = 0,
                                   .child = row,
                                   .enableFocusGroup = false},
                                  this);
    rebuildHeader();
}

// The titles of the list mode; the cells are made again only when the mode changes.
void PaymentRequestList::rebuildHeader()
{
    _header->setVisible(_options.headerVisible);
    auto *card = static_cast<ZuCardContainer *>(_header);
    QWidget *row = card->options().child;
    auto *layout = static_cast<ListRowLayout *>(row->layout());
    const std::vector<RequestListColumn> columns =
        PaymentRequestListController::columns(_options.listMode);
    if (_headerCells.size() != int(columns.size())) {
        qDeleteAll(_headerCells);
        _headerCells.clear();
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const HeaderCellListView::Options options{.enable = false,
                                                  .rightBorder = i + 1 < columns.size()};
        if (int(i) < _headerCells.size()) {
            _headerCells[int(i)]->setOptions(columns[i].flex, columns[i].title, options);
        } else {
            auto *cell = new HeaderCellListView(columns[i].flex, columns[i].title, options, row);
            layout->addWidget(cell);
            _headerCells.append(cell);
        }
    }
}

void PaymentRequestList::rebuildGrid()
{
    _controller.listMode = _options.listMode;
    _grid->setOptions(&_controller, _selectedId, menuItems(_selectedId),
                      {.onMenuSelection =
                           [this](const DataRow &row, const QString &key) {
                               if (const auto *request = row.as<PaymentRequestModel>())
                                   actions(key, *request);
                           },
                       .onSelectId =
                           [this](qint64 id) {
                               selectData(id);
                               rebuildGrid();
                           },
                       .onValidateIndex = [this](int index) { validateIndex(index); }});
}

void PaymentRequestList::buildBottomBar()
{
    auto *content = new BarRow;
    content->onResize = [this] { placeBarControls(); };
    _buttonBar = new ZuButtonBar({}, {}, ZuButtonBarItemStyles::datalist, {}, content);
    _statusFilter = new ZuSlidingSegmentedControl(
        filterBackground, statusSegments(_dataSet.requestStatus), int(_dataSet.requestStatus), {},
        [this](const QVariant &value) {
            setRequestStatus(RequestStatus(value.isValid() ? value.toInt() : 0));
        },
        filterThumb, content);
    _statusFilter->setCursor(Qt::PointingHandCursor);
    _closeButton =
        new CustomModalDialogButtons({.actionButtons = ModalDialogActionButtons::close,
                                      .onResult = [this](const ModalDialogReturn &) { close(); }},
                                     content);
    _bottomBar = new ZuCardContainer({.style = zuContainerStyle::stackshadowtop,
                                      .color = barColor,
                                      .height = bottomBarHeight,
                                      .margin = QMargins(),
                                      .padding = QMargins(),
                                      .borderRadius = 0,
                                      .child = content},
                                     this);
    rebuildBottomBar();
}

// The buttons' enabled states follow the selected request; the filter follows the group.
void PaymentRequestList::rebuildBottomBar()
{
    if (!_buttonBar)
        return;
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
                               const PaymentRequestModel *row = _dataSet.rowOfId(_selectedId);
                               actions(key, row ? *row : PaymentRequestModel());
                           },
                           ZuButtonBarItemStyles::datalist, {});
    _statusFilter->setOptions(
        filterBackground, statusSegments(_dataSet.requestStatus), int(_dataSet.requestStatus), {},
        [this](const QVariant &value) {
            setRequestStatus(RequestStatus(value.isValid() ? value.toInt() : 0));
        },
        filterThumb);
    placeBarControls();
}

void PaymentRequestList::close()
{
    AppFlags::requestRefresh();
    if (_options.onClose) {
        ModalDialogReturn result;
        result.result = ModalDialogActionResults::close;
        _options.onClose(result);
    }
}

void PaymentRequestList::placeParts()
{
    const int w = width();
    const int h = height();
    const QMargins &padding = _options.listPadding;
    _grid->setGeometry(padding.left(), padding.top(), qMax(0, w - padding.left() - padding.right()),
                       qMax(0, h - padding.top() - padding.bottom()));
    _header->setGeometry(0, 0, w, headerHeight);
    _header->raise();
    if (_bottomBar) {
        _bottomBar->setGeometry(0, h - bottomBarHeight, w, bottomBarHeight);
        _bottomBar->raise();
        placeBarControls();
    }
    const QSize spinner = _busyIndicator->sizeHint();
    _busyIndicator->setGeometry((w - spinner.width()) / 2, (h - spinner.height()) / 2,
                                spinner.width(), spinner.height());
    _busyIndicator->raise();
}

// The actions at the left, the status filter in the middle, "Fermer" at the right.
void PaymentRequestList::placeBarControls()
{
    if (!_buttonBar)
        return;
    QWidget *content = _buttonBar->parentWidget();
    const int barHeight = content->height();
    const QSize bar = _buttonBar->sizeHint();
    _buttonBar->setGeometry(barPadding, (barHeight - bar.height()) / 2, bar.width(), bar.height());
    const QSize close = _closeButton->sizeHint();
    _closeButton->setGeometry(content->width() - close.width(), (barHeight - close.height()) / 2,
                              close.width(), close.height());
    // Centred in the room between the actions and "Fermer".
    const int left = barPadding + bar.width() + barPadding;
    const int room = std::max(0, content->width() - close.width() - barPadding - left);
    const QSize filter = _statusFilter->sizeHint();
    const int filterWidth = std::min(filter.width(), room);
    _statusFilter->setGeometry(left + (room - filterWidth) / 2, (barHeight - filter.height()) / 2,
                               filterWidth, filter.height());
}
