#pragma once

#include <QFont>
#include <QString>

// An icon of one of the kit's bundled icon fonts: a code point and its font.
enum class IconFamily { material, fontAwesome };

struct Glyph
{
    char32_t codePoint = 0;
    IconFamily family = IconFamily::material;

    constexpr bool isNull() const { return codePoint == 0; }
    constexpr bool operator==(const Glyph &) const = default;
    QString text() const;
};

namespace IconFonts {
// Registers the bundled fonts with the application once; false when a font failed to load.
bool ensureLoaded();
QString familyName(IconFamily family);
// The icon font at `pixelSize` logical pixels (not text-scaled: icons keep their size).
QFont font(IconFamily family, qreal pixelSize);
// The resource path of the font file, for checks against the file itself.
QString resourcePath(IconFamily family);
} // namespace IconFonts
