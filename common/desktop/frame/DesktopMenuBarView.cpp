#include "common/desktop/frame/DesktopMenuBarView.h"

#include "common/desktop/windows_manager/RouteBarrier.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPair>
#include <QPixmap>

#include <utility>

namespace {

constexpr int menuIconSize = 16;

const QString menuBarStyle = QStringLiteral(
    "QMenuBar { background: #FFFFFF; border: none; padding: 0px 4px; }"
    "QMenuBar::item { font-size: 12px; color: #505050; background: transparent;"
    " padding: 4px 10px; margin: 3px 0px; border-radius: 0px; }"
    "QMenuBar::item:selected, QMenuBar::item:pressed { background: rgba(0, 0, 0, 20); }"
    "QMenuBar::item:disabled { color: #B4B4B4; }");

const QString menuStyle = QStringLiteral(
    "QMenu { background: #FFFFFF; border: 1px solid rgba(0, 0, 0, 30); padding: 4px 0px; }"
    "QMenu::item { font-size: 12px; color: #505050; min-height: 24px; max-height: 24px;"
    " padding: 0px 24px 0px 8px; }"
    "QMenu::item:selected { background: rgba(0, 0, 0, 20); }"
    "QMenu::item:disabled { color: #B4B4B4; background: transparent; }"
    "QMenu::icon { padding-left: 8px; }"
    "QMenu::separator { height: 1px; background: rgba(0, 0, 0, 31); margin: 4px 0px; }");

QPixmap glyphPixmap(const Glyph &glyph, QRgb color)
{
    IconFonts::ensureLoaded();
    constexpr qreal ratio = 2;
    QPixmap pixmap(QSize(menuIconSize, menuIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(IconFonts::font(glyph.family, menuIconSize));
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QRectF(0, 0, menuIconSize, menuIconSize), Qt::AlignCenter, glyph.text());
    return pixmap;
}

// The release of a lone Alt (or Meta).
bool isLoneAltRelease(const QEvent *event)
{
    if (event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace

QIcon menuEntryIcon(const Glyph &glyph, std::optional<QRgb> color)
{
    const QRgb normal = color.value_or(DesktopMenuBarView::iconColor);
    QIcon icon;
    icon.addPixmap(glyphPixmap(glyph, normal), QIcon::Normal);
    icon.addPixmap(glyphPixmap(glyph, normal), QIcon::Active);
    icon.addPixmap(glyphPixmap(glyph, DesktopMenuBarView::disabledIconColor), QIcon::Disabled);
    return icon;
}

DesktopMenuBarView::DesktopMenuBarView(QWidget *parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
    setFixedHeight(rowHeight);
    setStyleSheet(menuBarStyle);
    connect(&RouteBarrier::instance(), &RouteBarrier::changed, this,
            &DesktopMenuBarView::applyBlocking);
}

bool DesktopMenuBarView::blocked() const
{
    return RouteBarrier::isBlocked(window());
}

void DesktopMenuBarView::applyBlocking()
{
    const bool isBlocked = blocked();
    const QList<QAction *> tops = actions();
    for (qsizetype i = 0; i < tops.size(); ++i) {
        const bool known = size_t(i) < _entries.size();
        tops[i]->setEnabled(known && _entries[size_t(i)].enabled && !isBlocked);
        if (isBlocked && tops[i]->menu())
            tops[i]->menu()->hide();
        // Their entries too: an entry reached otherwise (an assistive technology's press) does
        // nothing while blocked, and says so.
        if (known && tops[i]->menu())
            syncMenu(tops[i]->menu(),
                     _entries[size_t(i)].children.value_or(std::vector<MenuEntry>{}));
    }
}

DesktopMenuBarView::~DesktopMenuBarView()
{
    // The barrier may tell of a dialog ending while the window's children go.
    disconnect(&RouteBarrier::instance(), nullptr, this, nullptr);
}

bool DesktopMenuBarView::eventFilter(QObject *watched, QEvent *event)
{
    // The menu bar turns its keyboard mode on and off at each release of a lone Alt. With an
    // assistive technology listening to the keyboard (a screen reader), the accessibility
    // bridge holds each key the window system gives to a window until the listener lets it
    // through, then sends a copy of it (not spontaneous) to that window some milliseconds later.
    // When the menu bar has seen the Alt the user released, its copy is not a second Alt: taken
    // so, it handed the keyboard back to the control it came from, and the next keys (Down,
    // Return) went there. When the bridge held the release before the menu bar saw it, the copy
    // is the only one and is taken. Each event is judged where it first comes, at the window;
    // the widgets it then goes through follow that judgement.
    if (!isLoneAltRelease(event))
        return QMenuBar::eventFilter(watched, event);
    if (watched->isWindowType()) {
        if (event->spontaneous()) {
            _altCopyToCome = true;
            _droppingAltCopy = false;
        } else {
            _droppingAltCopy = std::exchange(_altCopyToCome, false);
        }
    } else if (event->spontaneous()) {
        // The window handed the release on: the bridge did not hold it, no copy comes.
        _altCopyToCome = false;
    }
    if (!event->spontaneous() && _droppingAltCopy)
        return false;
    return QMenuBar::eventFilter(watched, event);
}

QMenu *DesktopMenuBarView::menuAt(int index) const
{
    const QList<QAction *> tops = actions();
    return index >= 0 && index < tops.size() ? tops[index]->menu() : nullptr;
}

DesktopMenuBarView::Kind DesktopMenuBarView::kindOf(const MenuEntry &entry)
{
    if (entry.children)
        return Kind::submenu;
    return entry.isDivider() ? Kind::divider : Kind::leaf;
}

DesktopMenuBarView::Kind DesktopMenuBarView::kindOf(const QAction *action)
{
    if (action->menu())
        return Kind::submenu;
    return action->isSeparator() ? Kind::divider : Kind::leaf;
}

void DesktopMenuBarView::setEntries(std::vector<MenuEntry> entries)
{
    _entries = std::move(entries);
    QList<QAction *> tops = actions();
    for (size_t i = 0; i < _entries.size(); ++i) {
        const MenuEntry &entry = _entries[i];
        QAction *top = i < size_t(tops.size()) ? tops[qsizetype(i)] : nullptr;
        if (!top) {
            top = addMenu(makeMenu(entry.label));
        }
        top->setText(entry.label);
        top->setEnabled(entry.enabled && !blocked());
        syncMenu(top->menu(), entry.children.value_or(std::vector<MenuEntry>{}));
    }
    for (qsizetype i = qsizetype(_entries.size()); i < tops.size(); ++i) {
        removeAction(tops[i]);
        delete tops[i]->menu();
    }
}

QMenu *DesktopMenuBarView::makeMenu(const QString &title)
{
    auto *menu = new QMenu(title, this);
    menu->setStyleSheet(menuStyle);
    menu->setToolTipsVisible(false);
    return menu;
}

void DesktopMenuBarView::syncMenu(QMenu *menu, const std::vector<MenuEntry> &entries)
{
    QList<QAction *> existing = menu->actions();
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry &entry = entries[i];
        QAction *action = i < size_t(existing.size()) ? existing[qsizetype(i)] : nullptr;
        if (action && kindOf(action) != kindOf(entry)) {
            // Another kind of entry at this place: the old action makes way for a new one.
            QAction *next = makeAction(menu, entry, action);
            discard(menu, action);
            action = next;
        } else if (!action) {
            action = makeAction(menu, entry, nullptr);
        }
        updateAction(action, entry);
    }
    for (qsizetype i = qsizetype(entries.size()); i < existing.size(); ++i)
        discard(menu, existing[i]);
}

void DesktopMenuBarView::discard(QMenu *menu, QAction *action)
{
    menu->removeAction(action);
    _presses.remove(action);
    // A submenu's action belongs to its menu.
    if (QMenu *sub = action->menu(); sub && sub->menuAction() == action)
        delete sub;
    else
        delete action;
}

QAction *DesktopMenuBarView::makeAction(QMenu *menu, const MenuEntry &entry, QAction *before)
{
    QAction *action = nullptr;
    switch (kindOf(entry)) {
    case Kind::divider:
        action = new QAction(menu);
        action->setSeparator(true);
        break;
    case Kind::submenu:
        action = makeMenu(entry.label)->menuAction();
        break;
    case Kind::leaf:
        action = new QAction(menu);
        connect(action, &QAction::triggered, this, [this, action] { pressed(action); });
        break;
    }
    menu->insertAction(before, action);
    return action;
}

void DesktopMenuBarView::updateAction(QAction *action, const MenuEntry &entry)
{
    if (action->isSeparator())
        return;
    action->setText(entry.label);
    const QIcon icon = entry.icon ? iconFor(*entry.icon, entry.iconColor) : QIcon();
    if (icon.cacheKey() != action->icon().cacheKey())
        action->setIcon(icon);
    action->setEnabled(entry.enabled && !blocked());
    if (QMenu *sub = action->menu()) {
        sub->setTitle(entry.label);
        syncMenu(sub, entry.children.value_or(std::vector<MenuEntry>{}));
    } else {
        _presses.insert(action, entry.onPressed);
    }
}

QIcon DesktopMenuBarView::iconFor(const Glyph &glyph, std::optional<QRgb> color)
{
    // Kept, so that a rebuild hands an action the icon it already has.
    const IconKey key{quint64(glyph.codePoint) << 8 | quint64(glyph.family),
                      color.value_or(iconColor)};
    if (const auto found = _icons.constFind(key); found != _icons.cend())
        return *found;
    return *_icons.insert(key, menuEntryIcon(glyph, color));
}

void DesktopMenuBarView::pressed(QAction *action)
{
    if (blocked())
        return;
    // A copy: the action may rebuild the menus (and this entry) while it runs.
    const std::function<void()> press = _presses.value(action);
    if (press)
        press();
}
