#pragma once

#include <QColor>

// Colour arithmetic on 32-bit ARGB values (0xAARRGGBB). Stateless.
class gfxColor
{
public:
    // Red, green and blue all equal to the low 8 bits of `level`; alpha the low 8 bits of `alpha`.
    static QRgb getGray(int level, int alpha = 255);
    // HSL lightness raised (lighten) or lowered (darken) by `amount`, clamped to 0..1; hue,
    // saturation and alpha unchanged.
    static QRgb lighten(QRgb color, double amount);
    static QRgb darken(QRgb color, double amount);
    // Same red, green and blue; alpha the low 8 bits of `alpha`.
    static QRgb changeAlpha(QRgb color, int alpha);
};

class zuColors
{
public:
    // The dimming colour behind every modal dialog.
    static constexpr QRgb barrierColor() { return 0x0F000000; }
};
