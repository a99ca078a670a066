/*
 * Wraps a child widget and opens a popup list from a tap, a secondary click, Enter or a forced
 * request. Those paths meet in showMenu, a coroutine that opens the popup and waits on a latch
 * until finishPopup, called back by the popup, has run the callbacks and releases it. The anchor
 * may be deleted during a callback or a wait, so code that goes on afterwards holds a weak copy of
 * _lifetime and checks it before touching a member. Callbacks may also call setOptions, which is
 * why they are copied out of _options before the call.
 */
#include "common/widgets/menu/ZuWidgetMenu.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KitTime.h"
#include "common/widgets/menu/MenuClosedLatch.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace {

constexpr int forceCheckMs = 10;

QWidget *defaultAnchorGlyph()
{
    return new ZuIcon(Glyphs::moreVert, 0x8A000000, 24,
                      {.circleRippleVisible = false,
                       .circleVisible = false,
                       .padding = QMargins(10, 10, 10, 10)});
}

} // namespace

ZuWidgetMenu::ZuWidgetMenu(QList<ZuMenuItem> items, zuMenuPosition position, SelectHandler onSelect,
                           Options options, QWidget *parent)
    : QWidget(parent)
{
    // Both helpers must exist before setOptions, which configures the one and may start the other.
    _gesture = new GestureCore(this);
    _forceTimer = new kit::KitTimer(this);
    _forceTimer->setSingleShot(true);
    // The flag is read again at the timeout because showMenu clears it: forced at 0 ms and tapped
    // at 5 ms, the menu has already been asked for and the timer does nothing.
    connect(_forceTimer, &kit::KitTimer::timeout, this, [this] {
        if (_options.forceShowMenu)
            showMenu();
    });
    setOptions(std::move(items), position, std::move(onSelect), std::move(options));
}

ZuWidgetMenu::~ZuWidgetMenu()
{
    _lifetime.reset();
    if (_popup) {
        // Cleared first so that deleting the popup cannot call finishPopup on an anchor being
        // destroyed.
        _popup->onFinished = nullptr;
        delete _popup;
    }
    // A showMenu still waiting ends now; it sees the anchor gone.
    if (const auto closed = std::exchange(_closed, nullptr))
        closed->release();
}

void ZuWidgetMenu::setOptions(QList<ZuMenuItem> items, zuMenuPosition position,
                              SelectHandler onSelect, Options options)
{
    _items = std::move(items);
    _position = position;
    _onSelect = std::move(onSelect);
    _options = std::move(options);
    if (std::exchange(_firstBuild, false)) {
        _rowHeight = zuMenuStyle::rowHeightFor(_options.rowHeight);
        _textStyle = zuMenuStyle::captionStyle();
    }
    // A given index replaces a remembered 0 on later rebuilds too: with index 3, a choice of row 0
    // turns into 3 at the next setOptions, while a choice of row 2 stays.
    if (_options.index != -1 && _remembered < 1)
        _remembered = _options.index;
    if (_remembered == -1)
        _remembered = 0;

    // With no child given, a default glyph already in place is kept, but a child supplied earlier
    // gives way to a new glyph.
    QWidget *wanted = _options.child;
    if (!wanted && _defaultChild && _child)
        wanted = _child;
    if (_child != wanted || !_child) {
        if (_child) {
            // deleteLater lets a rebuild started from the old child's own event handler return
            // before the child goes.
            _child->hide();
            _child->deleteLater();
        }
        _defaultChild = !wanted;
        _child = wanted ? wanted : defaultAnchorGlyph();
        _child->setParent(this);
    }
    // Has to follow setParent, which hides the widget it moves.
    _child->setVisible(_options.visible);
    _child->setGeometry(rect());

    setFocusPolicy(_options.onFocusChange ? Qt::StrongFocus : Qt::NoFocus);
    configureGesture();
    if (_options.forceShowMenu)
        _forceTimer->start(forceCheckMs);
    updateGeometry();
    update();
}

void ZuWidgetMenu::configureGesture()
{
    ZuGestureOptions g;
    g.circleVisible = false;
    // Keeps the member pointer, not the callback, so the options current at the time of the
    // gesture are read; the local copy lets the callback replace them while it runs.
    const auto forward = [this](std::function<void()> Options::*member) {
        return [this, member] {
            if (const auto callback = _options.*member)
                callback();
        };
    };
    if (_options.onDoubleTapChild)
        g.onDoubleTap = forward(&Options::onDoubleTapChild);
    g.onEnter = [this](const ZuPointerEvent &) {
        if (const auto onEnter = _options.onEnterChild)
            onEnter();
    };
    g.onExit = [this](const ZuPointerEvent &) {
        if (const auto onExit = _options.onExitChild)
            onExit();
    };
    // A disabled secondary-click anchor falls to the other branch, where enable becomes false. In
    // this branch tapEnabled and canShowMenu have no say.
    if (_options.rightclickbehavior && _options.enabled) {
        g.enable = _options.visible;
        g.circleRippleVisible = false;
        if (_options.onTapChild)
            g.onTap = forward(&Options::onTapChild);
        g.onRightClick = [this](const ZuPressDetails &details) {
            showMenu(window()->mapFromGlobal(details.globalPosition).toPoint());
        };
    } else {
        g.enable = _options.visible && _options.enabled && _options.tapEnabled;
        g.circleRippleVisible = _options.enabled && _options.circleRippleVisible;
        g.onTap = [this] { primaryTap(); };
    }
    _gesture->setOptions(std::move(g));
}

ZuMenuPopup *ZuWidgetMenu::popup() const
{
    return _popup;
}

bool ZuWidgetMenu::keyboardEnabled() const
{
    return _options.enableEnterKey && _options.onFocusChange;
}

// Waits until the popup has closed before telling onTapChild, so a tap is reported after the
// choice it led to. When the menu may not open, or has no items, the report comes without a wait.
QCoro::Task<> ZuWidgetMenu::primaryTap()
{
    const std::weak_ptr<int> alive = _lifetime;
    if (_options.enabled && _options.canShowMenu)
        co_await showMenu();
    if (alive.expired())
        co_return;
    if (const auto onTapChild = _options.onTapChild) {
        onTapChild();
        if (alive.expired())
            co_return;
    }
    if (_options.onFocusChange && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

QCoro::Task<> ZuWidgetMenu::showMenu(std::optional<QPoint> point)
{
    const std::weak_ptr<int> alive = _lifetime;
    // Cleared even when nothing opens, so one forced request is acted on once.
    _options.forceShowMenu = false;
    _justShown = true;
    if (_items.isEmpty() || _popup)
        co_return;
    if (const auto onShowMenu = _options.onShowMenu) {
        onShowMenu();
        // onShowMenu may have deleted the anchor, emptied the items through setOptions or opened
        // the popup itself.
        if (alive.expired() || _items.isEmpty() || _popup)
            co_return;
    }
    // The coroutine holds its own reference to the latch, since finishPopup and the destructor
    // drop _closed. It is stored before openPopup so that a popup finishing while it opens still
    // finds it.
    const auto closed = std::make_shared<MenuClosedLatch>();
    _closed = closed;
    openPopup(point);
    co_await closed->wait();
}

void ZuWidgetMenu::openPopup(std::optional<QPoint> point)
{
    QWidget *main = window();
    const QRectF anchor(mapTo(main, QPoint(0, 0)), QSizeF(size()));
    _popup = ZuMenuPopup::create(
        main, {.items = _items,
               .start = point ? QPointF(*point)
                              : zuMenuPlacement::startPoint(anchor, _options.menuLocation),
               .position = _position,
               .rememberedIndex = _remembered,
               .rowHeight = _rowHeight,
               .textStyle = _textStyle,
               .hideItemsIcons = _options.hideItemsIcons,
               .multiLinesItemsText = _options.multiLinesItemsText,
               .rowContentPadding = _options.rowContentPadding,
               .enabled = _options.enabled});
    _popup->onFinished = [this](std::optional<zuMenuChoice> choice) {
        finishPopup(std::move(choice));
    };
    _popup->onChosen = [this](const zuMenuChoice &choice) {
        if (const auto onChoosing = _options.onChoosing)
            onChoosing(choice.item);
    };
    _popupOpen = true;
    // The list is told as what opened it (a combo box by its field's caption).
    if (QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this))
        _popup->list()->setAccessibleName(self->text(QAccessible::Name));
    _popup->open();
}

void ZuWidgetMenu::finishPopup(std::optional<zuMenuChoice> choice)
{
    const std::weak_ptr<int> alive = _lifetime;
    _popupOpen = false;
    // Popup and latch are let go before the callbacks, so one of them may call showMenu again: the
    // new latch goes into _closed while the local one still ends the first wait, even if the
    // anchor is deleted meanwhile.
    _popup = nullptr;
    const auto closed = std::exchange(_closed, nullptr);
    // Each callback is read when its turn comes: an earlier one may have rebuilt the anchor.
    if (choice) {
        _remembered = choice->index;
        if (const auto onSelectItem = _options.onSelectItem)
            onSelectItem(choice->item);
        if (!alive.expired() && _onSelect) {
            const auto onSelect = _onSelect;
            onSelect(choice->item.key);
        }
        if (!alive.expired()) {
            if (const auto onSelectId = _options.onSelectId)
                onSelectId(choice->item.id);
        }
    }
    if (!alive.expired()) {
        if (const auto onHideMenu = _options.onHideMenu)
            onHideMenu();
    }
    if (!alive.expired() && _options.onFocusChange)
        setFocus(Qt::PopupFocusReason);
    if (closed)
        closed->release();
}

// Clears _justShown once the popup has closed, so the next Enter can open it again.
QCoro::Task<> ZuWidgetMenu::openByEnter()
{
    const std::weak_ptr<int> alive = _lifetime;
    co_await showMenu();
    if (!alive.expired())
        _justShown = false;
}

void ZuWidgetMenu::keyPressEvent(QKeyEvent *event)
{
    // Never consumed: the owner's keys go on.
    event->ignore();
    if (!keyboardEnabled() || event->isAutoRepeat())
        return;
    const std::weak_ptr<int> alive = _lifetime;
    if (const auto onKeyboardKey = _options.onKeyboardKey) {
        onKeyboardKey(*event);
        if (alive.expired())
            return;
    }
    // A menu opened by pointer leaves _justShown set, so the first key afterwards only clears it:
    // one Enter does nothing, a second opens the menu.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !_justShown && !_popupOpen)
        openByEnter();
    else
        _justShown = false;
}

void ZuWidgetMenu::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (const auto onFocusChange = _options.onFocusChange)
        onFocusChange(this);
}

void ZuWidgetMenu::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (const auto onFocusChange = _options.onFocusChange)
        onFocusChange(this);
}

bool ZuWidgetMenu::event(QEvent *event)
{
    if (_gesture && _gesture->handleEvent(event))
        return true;
    return QWidget::event(event);
}

void ZuWidgetMenu::paintEvent(QPaintEvent *)
{
    if (!_options.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    // Children paint after their parent, so the gesture's drawing lies under the child.
    _gesture->paint(painter, rect());
}

void ZuWidgetMenu::resizeEvent(QResizeEvent *)
{
    if (_child)
        _child->setGeometry(rect());
}

// A hidden anchor asks a layout for no room.
QSize ZuWidgetMenu::sizeHint() const
{
    if (!_options.visible || !_child)
        return QSize(0, 0);
    return _child->sizeHint();
}

QSize ZuWidgetMenu::minimumSizeHint() const
{
    if (!_options.visible || !_child)
        return QSize(0, 0);
    return _child->minimumSizeHint();
}
