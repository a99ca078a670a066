#include "common/widgets/menu/ZuMenuPopup.h"

#include "common/widgets/menu/zuMenuContent.h"

#include <QHideEvent>
#include <QMouseEvent>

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
    hide();
    deleteLater();
    if (const auto done = std::exchange(onFinished, nullptr))
        done(std::move(choice));
}
