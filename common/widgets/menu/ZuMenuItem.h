#pragma once

#include "common/widgets/kit/Glyph.h"

#include <QColor>
#include <QString>

// One entry of a popup menu or of a grid's row menu, built by the screens.
struct ZuMenuItem
{
    int id = -1;                  // reported through onSelectId
    QString key;                  // reported through onSelect
    QString text;                 // the row's caption
    Glyph icon{};                 // left of the caption unless the menu hides icons; null: none
    bool strongSeparator = false; // the line below this item is 1.5 px of separatorColor
    QRgb separatorColor = 0x28000000;

    bool operator==(const ZuMenuItem &) const = default;
};
