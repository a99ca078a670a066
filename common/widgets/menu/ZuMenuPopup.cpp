#include "common/widgets/menu/ZuMenuPopup.h"

#include "common/widgets/kit/DesktopMetrics.h"
#include "common/widgets/menu/zuMenuContent.h"

#include <QHideEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

ZuMenuPopup::ZuMenuPopup(QWidget *window, zuMenuListOptions list, const QRectF &cardRect)
    : QWidget(window, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , _window(window)
    , _cardRect(cardRect)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The press that closes the popup is not passed on to what lies below.
    setAttribute(Qt::WA_NoMouseReplay);
    const QList<ZuMenuItem> items = list.items;
    list.onChoose = [this, items](int index) {
        if (index >= 0 && index < items.size())
            finish(zuMenuChoice{index, items[index]});
        else
            finish(std::nullopt);
    };
    list.onClose = [this] { finish(std::nullopt); };
    _content = new zuMenuContent(std::move(list), cardRect.size(), this);
    resize(_content->size());
}

ZuMenuPopup::~ZuMenuPopup() = default;

ZuMenuPopup *ZuMenuPopup::create(QWidget *window, const zuMenuPopupRequest &r)
{
    const int count = static_cast<int>(r.items.size());
    const zuMenuPlacement::Result place = zuMenuPlacement::compute(
        {.window = QSizeF(window->size()),
         .insets = {},
         .reservedBottom = static_cast<qreal>(kit::menuBarHeight),
         .itemCount = count,
         .rowHeight = r.rowHeight,
         .listWidth = zuMenuPlacement::listWidth(r.items, r.textStyle, r.rowContentPadding,
                                                 r.rowHeight, r.hideItemsIcons),
         .start = r.start,
         .position = r.position});
    zuMenuListOptions list{.items = r.items,
                           .highlightedIndex =
                               std::clamp(r.rememberedIndex, 0, std::max(0, count - 1)),
                           .rowHeight = r.rowHeight,
                           .textStyle = r.textStyle,
                           .hideItemsIcons = r.hideItemsIcons,
                           .multiLinesItemsText = r.multiLinesItemsText,
                           .rowContentPadding = r.rowContentPadding,
                           .enabled = r.enabled};
    return new ZuMenuPopup(window, std::move(list), place.popup);
}

zuMenuList *ZuMenuPopup::list() const
{
    return _content->list();
}

void ZuMenuPopup::open()
{
    const QMargins room = zuMenuContent::shadowMargins();
    const QPoint topLeft = _cardRect.topLeft().toPoint() - QPoint(room.left(), room.top());
    move(_window ? _window->mapToGlobal(topLeft) : topLeft);
    show();
    raise();
    zuMenuList *rows = list();
    rows->setFocus(Qt::PopupFocusReason);
    rows->scrollCheck(rows->highlightedIndex());
}

void ZuMenuPopup::mousePressEvent(QMouseEvent *event)
{
    // Inside the window but outside the card: the shadow, which closes like any outside press.
    if (!_content->cardRect().contains(event->position().toPoint()))
        finish(std::nullopt);
    event->accept();
}

void ZuMenuPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed by Qt (a press outside the window, another popup, the window going away).
    finish(std::nullopt);
}

void ZuMenuPopup::finish(std::optional<zuMenuChoice> choice)
{
    if (std::exchange(_finished, true))
        return;
    if (const auto chosen = std::exchange(onChosen, nullptr); chosen && choice) {
        QPointer<ZuMenuPopup> alive(this);
        chosen(*choice);
        if (!alive)
            return;
    }
    hide();
    deleteLater();
    if (const auto done = std::exchange(onFinished, nullptr))
        done(std::move(choice));
}
