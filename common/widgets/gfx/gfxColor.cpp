#include "common/widgets/gfx/gfxColor.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hsl
{
    double hue = 0;        // 0..360
    double saturation = 0; // 0..1
    double lightness = 0;  // 0..1
};

Hsl toHsl(QRgb color)
{
    const double r = qRed(color) / 255.0;
    const double g = qGreen(color) / 255.0;
    const double b = qBlue(color) / 255.0;
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    const double delta = maxC - minC;
    Hsl hsl;
    hsl.lightness = (maxC + minC) / 2;
    if (delta == 0)
        return hsl;
    hsl.saturation = hsl.lightness > 0.5 ? delta / (2 - maxC - minC) : delta / (maxC + minC);
    if (maxC == r)
        hsl.hue = 60 * std::fmod((g - b) / delta, 6.0);
    else if (maxC == g)
        hsl.hue = 60 * ((b - r) / delta + 2);
    else
        hsl.hue = 60 * ((r - g) / delta + 4);
    if (hsl.hue < 0)
        hsl.hue += 360;
    return hsl;
}

QRgb fromHsl(const Hsl &hsl, int alpha)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double secondary = chroma * (1 - std::abs(std::fmod(hsl.hue / 60, 2.0) - 1));
    const double match = hsl.lightness - chroma / 2;
    double r = 0, g = 0, b = 0;
    if (hsl.hue < 60) {
        r = chroma, g = secondary;
    } else if (hsl.hue < 120) {
        r = secondary, g = chroma;
    } else if (hsl.hue < 180) {
        g = chroma, b = secondary;
    } else if (hsl.hue < 240) {
        g = secondary, b = chroma;
    } else if (hsl.hue < 300) {
        r = secondary, b = chroma;
    } else {
        r = chroma, b = secondary;
    }
    auto channel = [match](double c) {
        return std::clamp(static_cast<int>(std::round((c + match) * 255)), 0, 255);
    };
    return qRgba(channel(r), channel(g), channel(b), alpha);
}

QRgb shiftLightness(QRgb color, double amount)
{
    Hsl hsl = toHsl(color);
    hsl.lightness = std::clamp(hsl.lightness + amount, 0.0, 1.0);
    return fromHsl(hsl, qAlpha(color));
}

} // namespace

QRgb gfxColor::getGray(int level, int alpha)
{
    const int l = level & 0xFF;
    return qRgba(l, l, l, alpha & 0xFF);
}

QRgb gfxColor::lighten(QRgb color, double amount)
{
    return shiftLightness(color, amount);
}

QRgb gfxColor::darken(QRgb color, double amount)
{
    return shiftLightness(color, -amount);
}

QRgb gfxColor::changeAlpha(QRgb color, int alpha)
{
    return (color & 0x00FFFFFFu) | (static_cast<QRgb>(alpha & 0xFF) << 24);
}
