#pragma once

#include "common/widgets/kit/TextStyle.h"

// Pieces shared by the files of the rich text control.
namespace zutext {

inline constexpr QRgb dropShadowColor = 0x50000000;
// Inner spacing of the badge around its caption.
inline constexpr int badgePaddingX = 5;
inline constexpr int badgePaddingY = 2;

inline kit::TextStyle plainStyle(QRgb color, qreal size, int weight, kit::FontStyle style)
{
    return kit::TextStyle{
        .color = color, .fontSize = size, .fontWeight = weight, .fontStyle = style};
}

} // namespace zutext
