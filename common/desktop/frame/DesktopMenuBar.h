#pragma once

#include "common/widgets/kit/Glyph.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The predefined menu items: each gives its label (a translation key) and its icon.
enum class DesktopMenuBarItemTypes {
    none,
    database,
    database_backup,
    database_restore,
    database_repair,
    database_delete,
    database_update,
    about,
    manual,
    website,
};
QString enumText(DesktopMenuBarItemTypes value);

// The translation key of a type's label; empty for `none`.
QString labelKeyOf(DesktopMenuBarItemTypes type);
// The label of a type in the current language ("about" is followed by a blank and the
// application title); empty for `none`.
QString labelOf(DesktopMenuBarItemTypes type);
// The icon of a type; none for `none`.
std::optional<Glyph> iconOf(DesktopMenuBarItemTypes type);

class DesktopMenuBarItem;

// What a menu item is made with. For a type other than `none` the label given here is
// replaced by the type's label and the icon is the type's.
struct DesktopMenuBarItemOptions
{
    DesktopMenuBarItemTypes type = DesktopMenuBarItemTypes::none;
    bool enabled = true;
    bool visible = true;
    QString label;
    std::vector<DesktopMenuBarItem> menus;
    std::function<void()> onSelected;
};

// One item of the menu model: a top-level menu, a submenu, a leaf or a divider. Hidden items
// stay in the model and are never drawn.
class DesktopMenuBarItem
{
public:
    using Options = DesktopMenuBarItemOptions;

    DesktopMenuBarItem(Options options = {});
    // A divider: label "-", no sub-items, no action.
    static DesktopMenuBarItem divider(bool visible = true);

    DesktopMenuBarItemTypes type = DesktopMenuBarItemTypes::none;
    bool enabled = true;
    bool visible = true;
    QString label;
    std::optional<Glyph> icon;
    std::optional<QRgb> iconColor;
    std::vector<DesktopMenuBarItem> menus;
    std::function<void()> onSelected;

    int length() const { return int(menus.size()); }
    bool isEmpty() const { return menus.empty(); }
};

// A drawable menu entry: a leaf (no children), a divider (a leaf labelled "-") or a submenu.
// `onPressed` is empty for a disabled leaf, which cannot be pressed.
struct MenuEntry
{
    bool enabled = true;
    QString label;
    std::optional<Glyph> icon;
    std::optional<QRgb> iconColor;
    std::function<void()> onPressed;
    std::optional<std::vector<MenuEntry>> children;

    bool isDivider() const { return !children && label == QLatin1String("-"); }
};

// The menu model of the main window: its top-level menus in order. The shell refills it at
// each rebuild (MenuBarItems::set).
class DesktopMenuBar
{
public:
    std::vector<DesktopMenuBarItem> items;

    // The drawable entries: one per visible top-level item {enabled, label, its converted
    // sub-items}, without icon or action. Sub-items are converted recursively, hidden ones
    // skipped: a "-" without sub-items becomes a divider, another item without sub-items a
    // leaf whose action is its onSelected while it is enabled, an item with sub-items a
    // submenu.
    std::vector<MenuEntry> toMaterialMenuBar() const;
};
