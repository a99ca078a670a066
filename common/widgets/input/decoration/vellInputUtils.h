#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QColor>
#include <QMargins>

// The default space around a decorated input field: 15 below, nothing elsewhere.
inline constexpr QMargins defaultInputPadding{0, 0, 0, 15};

// Values and helpers shared by every input control.
class vellInputUtils
{
public:
    // The fill colour and the label and text colour of disabled fields.
    static constexpr QRgb disableBackColor = 0xFFEBEBEB;
    static constexpr QRgb disableTextColor = 0xFF8C8C8C;

    // The theme's medium title style (12 px, weight 400, black): read-only values and the
    // texts of the drop-downs take their size, weight and style from it.
    static const kit::TextStyle &getThemeTextStyle();
};
