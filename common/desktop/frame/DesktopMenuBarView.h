#pragma once

#include "common/desktop/frame/DesktopMenuBar.h"

#include <QHash>
#include <QIcon>
#include <QMenuBar>
#include <QPair>

#include <functional>
#include <vector>

class QAction;
class QMenu;

// The menu bar row of the desktop frame: draws MenuEntry lists (MenuEntry.build) as a menu bar
// with its popup menus. Entries are 24 pixels high with a 12-pixel label (#505050, #B4B4B4 when
// disabled) and a 16-pixel icon (its colour or #787878, #C8C8C8 when disabled); a divider is a
// 1-pixel line at 12 % black; a disabled submenu opens nothing.
//
// A new entry list updates the menus and actions in place, position by position: an entry of
// the same kind (divider, leaf, submenu) keeps its QAction and only its text, icon, enabled
// state and press action change, so a menu that is open stays open across shell rebuilds.
//
// Once Alt has given it the keyboard, the menu bar keeps it until the user leaves it (Escape,
// Alt again, an entry chosen, a click elsewhere): an Alt that the accessibility bridge sends
// again, after an assistive technology listening to the keys let it through, is not taken for
// a second one.
//
// While a dialog blocks its window (RouteBarrier), nothing of it acts, by whatever way it is
// asked (pointer, keys, an assistive technology's actions): its menus are closed and cannot
// open (the top-level entries are disabled meanwhile), and a press of an entry does nothing.
class DesktopMenuBarView : public QMenuBar
{
    Q_OBJECT
public:
    // Height of the row (the kit's menu bar height once start-up has ended).
    static constexpr int rowHeight = 30;
    static constexpr int entryHeight = 24;
    static constexpr QRgb textColor = 0xFF505050;
    static constexpr QRgb disabledTextColor = 0xFFB4B4B4;
    static constexpr QRgb iconColor = 0xFF787878;
    static constexpr QRgb disabledIconColor = 0xFFC8C8C8;
    static constexpr QRgb dividerColor = 0x1F000000;

    explicit DesktopMenuBarView(QWidget *parent = nullptr);
    ~DesktopMenuBarView() override;

    void setEntries(std::vector<MenuEntry> entries);
    const std::vector<MenuEntry> &entries() const { return _entries; }

    // The popup menu of a top-level entry, by position (null when none).
    QMenu *menuAt(int index) const;

protected:
    // Keeps the keyboard on the menu bar once Alt has given it (see the source).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { divider, leaf, submenu };
    static Kind kindOf(const MenuEntry &entry);
    static Kind kindOf(const QAction *action);

    // Brings `menu`'s actions in line with `entries`.
    void syncMenu(QMenu *menu, const std::vector<MenuEntry> &entries);
    QAction *makeAction(QMenu *menu, const MenuEntry &entry, QAction *before);
    void updateAction(QAction *action, const MenuEntry &entry);
    void discard(QMenu *menu, QAction *action);
    QIcon iconFor(const Glyph &glyph, std::optional<QRgb> color);
    QMenu *makeMenu(const QString &title);
    void pressed(QAction *action);
    bool blocked() const;
    // Follows the barrier: every entry enabled as it says, unless blocked.
    void applyBlocking();

    std::vector<MenuEntry> _entries;
    QHash<QAction *, std::function<void()>> _presses;
    using IconKey = QPair<quint64, QRgb>;
    QHash<IconKey, QIcon> _icons;
    // An Alt release was seen as the window system gave it, and the accessibility bridge may
    // still send its copy (eventFilter); whether the copy going through now is that one.
    bool _altCopyToCome = false;
    bool _droppingAltCopy = false;
};

// The icon of a menu entry: the glyph in `color` (or #787878), #C8C8C8 in the disabled mode.
QIcon menuEntryIcon(const Glyph &glyph, std::optional<QRgb> color);
