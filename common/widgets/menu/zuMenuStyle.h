#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QColor>
#include <QMargins>

// The fixed look of the popup menu.
namespace zuMenuStyle {

inline constexpr QRgb background = 0xFFF5F5F5;
inline constexpr qreal cornerRadius = 3;
inline constexpr QRgb shadowColor = 0x96000000;
inline constexpr qreal shadowBlur = 3;
inline constexpr qreal shadowOffsetY = 3;
inline constexpr QRgb iconColor = 0xFF787878;
inline constexpr qreal iconSize = 16;
inline constexpr QRgb highlight = 0xFFE6E6E6;
inline constexpr QRgb separator = 0x0F000000;
inline constexpr qreal strongSeparatorWidth = 1.5;

// The caption style: 0xFF3C3C3C, 16 px, weight 400, normal.
inline kit::TextStyle captionStyle()
{
    return {.color = 0xFF3C3C3C, .fontSize = 16, .fontWeight = 400};
}

// The row height of a menu given `rowHeight`: the default value 50 gives rows of 30.
inline qreal rowHeightFor(qreal rowHeight)
{
    return rowHeight == 50 ? 30 : rowHeight;
}

inline const QMargins defaultRowContentPadding{0, 0, 20, 0};

} // namespace zuMenuStyle
