#include "common/desktop/frame/DesktopMenuBar.h"

#include "common/core/globals/AppIdentity.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/Glyphs.h"

QString enumText(DesktopMenuBarItemTypes value)
{
    using T = DesktopMenuBarItemTypes;
    return kit::enumTextFrom("DesktopMenuBarItemTypes", value,
                             {{T::none, "none"},
                              {T::database, "database"},
                              {T::database_backup, "database_backup"},
                              {T::database_restore, "database_restore"},
                              {T::database_repair, "database_repair"},
                              {T::database_delete, "database_delete"},
                              {T::database_update, "database_update"},
                              {T::about, "about"},
                              {T::manual, "manual"},
                              {T::website, "website"}});
}

QString labelKeyOf(DesktopMenuBarItemTypes type)
{
    using T = DesktopMenuBarItemTypes;
    switch (type) {
    case T::none:
        return {};
    case T::database:
        return QStringLiteral("desktop.menu.tools.database.database");
    case T::database_backup:
        return QStringLiteral("desktop.menu.tools.database.backup");
    case T::database_restore:
        return QStringLiteral("desktop.menu.tools.database.restore");
    case T::database_repair:
        return QStringLiteral("desktop.menu.tools.database.repair");
    case T::database_delete:
        return QStringLiteral("desktop.menu.tools.database.delete");
    case T::database_update:
        return QStringLiteral("desktop.menu.tools.database.update");
    case T::about:
        return QStringLiteral("desktop.menu.about.about");
    case T::manual:
        return QStringLiteral("desktop.menu.about.manual");
    case T::website:
        return QStringLiteral("desktop.menu.about.website");
    }
    return {};
}

QString labelOf(DesktopMenuBarItemTypes type)
{
    if (type == DesktopMenuBarItemTypes::none)
        return {};
    QString label = lingua.commontext(labelKeyOf(type));
    if (type == DesktopMenuBarItemTypes::about)
        label += QLatin1Char(' ') + AppIdentity::current().applicationTitle;
    return label;
}

std::optional<Glyph> iconOf(DesktopMenuBarItemTypes type)
{
    using T = DesktopMenuBarItemTypes;
    switch (type) {
    case T::none:
        return std::nullopt;
    case T::database:
        return Glyphs::faDatabase;
    case T::database_backup:
        return Glyphs::upload;
    case T::database_restore:
        return Glyphs::download;
    case T::database_repair:
        return Glyphs::tools;
    case T::database_delete:
        return Glyphs::deleteForever;
    case T::database_update:
        return Glyphs::fileOpen;
    case T::about:
        return Glyphs::infoOutline;
    case T::manual:
        return Glyphs::helpOutline;
    case T::website:
        return Glyphs::globe;
    }
    return std::nullopt;
}

DesktopMenuBarItem::DesktopMenuBarItem(Options options)
    : type(options.type)
    , enabled(options.enabled)
    , visible(options.visible)
    , label(std::move(options.label))
    , menus(std::move(options.menus))
    , onSelected(std::move(options.onSelected))
{
    if (type != DesktopMenuBarItemTypes::none) {
        label = labelOf(type);
        icon = iconOf(type);
    }
}

DesktopMenuBarItem DesktopMenuBarItem::divider(bool visible)
{
    return DesktopMenuBarItem({.visible = visible, .label = QStringLiteral("-")});
}

namespace {

MenuEntry convert(const DesktopMenuBarItem &item)
{
    MenuEntry entry{.enabled = item.enabled,
                    .label = item.label,
                    .icon = item.icon,
                    .iconColor = item.iconColor};
    if (item.isEmpty()) {
        if (item.label == QLatin1String("-"))
            return MenuEntry{.enabled = true, .label = item.label};
        if (item.enabled)
            entry.onPressed = item.onSelected;
        return entry;
    }
    std::vector<MenuEntry> children;
    for (const DesktopMenuBarItem &sub : item.menus) {
        if (sub.visible)
            children.push_back(convert(sub));
    }
    entry.children = std::move(children);
    return entry;
}

} // namespace

std::vector<MenuEntry> DesktopMenuBar::toMaterialMenuBar() const
{
    std::vector<MenuEntry> entries;
    for (const DesktopMenuBarItem &item : items) {
        if (!item.visible)
            continue;
        std::vector<MenuEntry> children;
        for (const DesktopMenuBarItem &sub : item.menus) {
            if (sub.visible)
                children.push_back(convert(sub));
        }
        entries.push_back(
            MenuEntry{.enabled = item.enabled, .label = item.label, .children = children});
    }
    return entries;
}
