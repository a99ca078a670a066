#pragma once

#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyph.h"
#include "common/widgets/kit/TextStyle.h"

#include <QMargins>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The parts a grid cell can hold besides its plain text, laid out left to right. The grid paints
// them and handles the pointer over them itself: no part is a widget.

// A caption with an optional smaller line under it (an invoice number over its date).
struct CellText
{
    QString text;
    kit::TextStyle style{.color = 0xFF323232, .fontSize = 12, .fontWeight = 600};
    // Wraps on as many lines as the cell's height allows; otherwise one line with an ellipsis.
    bool multiLines = false;
    QString textBelow;
    kit::TextStyle belowStyle{.color = 0xFF323232, .fontSize = 8, .fontWeight = 400};
    ZuTextAlign align = ZuTextAlign::left;
    // Takes the width the other parts leave (shared with the other expanded parts).
    bool expanded = false;
};

// A glyph, with a colour under the pointer, a tooltip and a press action.
struct CellIcon
{
    Glyph icon;
    QRgb color = 0xFF969696;
    qreal size = 18;
    std::optional<QRgb> hoverColor;
    QString tooltip;
    std::function<void()> onPressed; // none: the icon does not react
    // What a state the icon shows alone says in its row's name ("inscrit"); empty: nothing.
    QString spoken;
};

// A rounded button with an icon and a caption (the pink "Envoyer" of a payment request), the
// kit's ZuIconButton look. Disabled, it is drawn in the disabled colours and ignores presses.
struct CellButton
{
    QString text;
    Glyph icon{};
    QRgb color = 0xFF2196F3;
    qreal height = 24;
    qreal textFontSize = 12;
    int textFontWeight = 400;
    qreal iconSize = 14;
    // None: as wide as its content.
    std::optional<qreal> width;
    bool enabled = true;
    QRgb disableColor = 0x1F000000;
    QRgb disableIconColor = 0x42000000;
    QRgb disableTextColor = 0x42000000;
    QString tooltip;
    std::function<void()> onPressed;
};

// Fixed space between two parts.
struct CellGap
{
    qreal width = 5;
};

using CellPart = std::variant<CellText, CellIcon, CellButton, CellGap>;

// The content of a cell made of parts, placed in the cell by the cell's alignment.
struct CellContent
{
    std::vector<CellPart> parts;
    qreal spacing = 4; // between two parts
};

// One body cell of a grid row: a box 34 high with a bottom line (and a right line when asked),
// showing `child` when given, else `text` across its width.
struct BodyCellListView
{
    static constexpr qreal height = 34;
    static constexpr QRgb borderColor = 0xFFD2D2D2;
    // The plain text's style: 0xFF323232, 12 px, weight 600.
    static kit::TextStyle textStyle()
    {
        return {.color = 0xFF323232, .fontSize = 12, .fontWeight = 600};
    }

    int flex = 0; // width share; 0 or less keeps the natural width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<CellContent> child;
    bool multiLines = false;
    QMargins padding{};
    bool rightBorder = false;
    QString text;
    ZuTextAlign textAlign = ZuTextAlign::left;
    // Above 0: a one-line `text` wider than the cell shrinks its font down to this size before
    // it is cut (a sum keeps its digits, its cents and its currency).
    qreal textMinFontSize = 0;
    // Read before the cell's texts in its row's name, never shown: the column's name where
    // amounts stand side by side ("Montant TTC"), or the state a cell shows only by its button
    // ("à transmettre").
    QString spokenLabel;
};

// What `rowChild` describes: the cells of one row, left to right. No cell: an empty box.
struct ListRow
{
    std::vector<BodyCellListView> cells;
};
