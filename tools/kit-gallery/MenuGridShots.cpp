#include "Gallery.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/menu/ZuWidgetMenu.h"
#include "common/widgets/menu/zuMenuContent.h"
#include "common/widgets/menu/zuMenuList.h"
#include "common/widgets/menu/zuMenuPlacement.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QHBoxLayout>

namespace {

// The row menu of a payment request list (the first item with a stronger separator, as the
// accounting customer list shows it).
QList<ZuMenuItem> rowMenu()
{
    return {{.key = "edit", .text = "Modifier", .icon = Glyphs::edit, .strongSeparator = true},
            {.key = "add", .text = "Ajouter", .icon = Glyphs::add},
            {.key = "delete", .text = "Supprimer", .icon = Glyphs::remove},
            {.key = "send", .text = "Envoyer", .icon = Glyphs::arrowForward},
            {.key = "show", .text = "Voir le détail", .icon = Glyphs::eye}};
}

// The popup's card as it shows on screen, embedded in the shot instead of its own window.
QWidget *popupCard(QList<ZuMenuItem> items, int highlighted, bool hideIcons)
{
    const qreal rowHeight = 30;
    const kit::TextStyle style = zuMenuStyle::captionStyle();
    const QMargins padding = zuMenuStyle::defaultRowContentPadding;
    const QSizeF card(zuMenuPlacement::listWidth(items, style, padding, rowHeight, hideIcons),
                      zuMenuPlacement::listHeight(static_cast<int>(items.size()), rowHeight) + 2);
    auto *content = new zuMenuContent({.items = std::move(items),
                                       .highlightedIndex = highlighted,
                                       .rowHeight = rowHeight,
                                       .textStyle = style,
                                       .hideItemsIcons = hideIcons},
                                      card);
    content->setFixedSize(content->size());
    return content;
}

} // namespace

void addMenuShots(Gallery &g)
{
    g.addStates(QStringLiteral("menu-anchor-default"),
                [] { return new ZuWidgetMenu(rowMenu(), zuMenuPosition::belowright, {}); });
    g.add({QStringLiteral("menu-anchor-text"), [] {
               return new ZuWidgetMenu(rowMenu(), zuMenuPosition::belowright, {},
                                       {.child = new ZuText("Actions", {.textFontSize = 14})});
           }});
    g.add({QStringLiteral("menu-popup-rowmenu"), [] { return popupCard(rowMenu(), 2, false); },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
    g.add({QStringLiteral("menu-popup-combo-noicons"),
           [] {
               QList<ZuMenuItem> values;
               for (const char *text : {"Madame", "Monsieur", "Mademoiselle"})
                   values.append(ZuMenuItem{.key = text, .text = text});
               return popupCard(values, 0, true);
           },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
    g.add({QStringLiteral("menu-popup-long-scrolled"),
           [] {
               QList<ZuMenuItem> values;
               for (int i = 1; i <= 25; ++i)
                   values.append(ZuMenuItem{.key = QString::number(i),
                                            .text = QStringLiteral("Valeur numéro %1").arg(i)});
               QWidget *card = popupCard(values, 0, true);
               return card;
           },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
}
