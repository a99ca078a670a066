#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <vector>

namespace kit {

enum class FontStyle { normal, italic };
enum class TextDecoration { none, underline, overline, lineThrough };

// One blurred copy of the glyphs drawn under them.
struct TextShadow
{
    QRgb color = 0x50000000;
    QPointF offset{2, 2};
    qreal blurRadius = 5;

    bool operator==(const TextShadow &) const = default;
};

// A resolved text style: what a caption is painted with.
struct TextStyle
{
    QRgb color = 0xFF000000;
    qreal fontSize = 12;
    int fontWeight = 400;
    FontStyle fontStyle = FontStyle::normal;
    TextDecoration decoration = TextDecoration::none;
    QRgb decorationColor = 0xFF000000;
    std::vector<TextShadow> shadows;
    QString family; // empty: the default family

    QFont toFont() const;
    bool operator==(const TextStyle &) const = default;
};

} // namespace kit
