#pragma once

#include "common/widgets/kit/TextStyle.h"

#include <QColor>
#include <QFont>
#include <QMargins>

class QWidget;

// Look constants shared by every control of the kit, and the kit-wide text scale.
namespace kit {

// The theme's medium title style: 12 px, weight 400, black.
inline const TextStyle mediumTitleStyle{.color = 0xFF000000, .fontSize = 12, .fontWeight = 400};

// Hover and splash colours of the light theme (the gesture wrapper's circles, ink effects).
inline constexpr QRgb hoverColor = 0x0A000000;
inline constexpr QRgb splashColor = 0x66C8C8C8;

// Icon size used when a control is given none.
inline constexpr int defaultIconSize = 24;

// Tooltip look: white box, one grey shadow, small black text.
inline constexpr QRgb tooltipBackground = 0xFFFFFFFF;
inline constexpr QRgb tooltipShadowColor = 0xFF646464;
inline constexpr QRgb tooltipTextColor = 0xFF000000;
inline constexpr int tooltipTextSize = 10;
inline constexpr QMargins tooltipTextInsets{5, 0, 5, 2};

// Long-press delay of the gesture recognisers.
inline constexpr int longPressMs = 500;

// The text scale factor of the surroundings (1 by default). Dialogs use it clamped to 1.3.
qreal textScale();
void setTextScale(qreal scale);
qreal dialogTextScale();

// A ceiling on the text scale of everything below `root` (dialogs cap theirs at 1.3); 0 removes
// it. The kit's text controls follow it while they measure and paint.
void setTextScaleCap(QWidget *root, qreal cap);
// The text scale that applies to `widget`: textScale(), capped by the nearest cap set on the
// widget or its ancestors.
qreal textScaleOf(const QWidget *widget);

// While alive, font() and TextStyle::toFont() use the text scale that applies to `widget`.
class ScopedTextScale
{
public:
    explicit ScopedTextScale(const QWidget *widget);
    ~ScopedTextScale();
    ScopedTextScale(const ScopedTextScale &) = delete;
    ScopedTextScale &operator=(const ScopedTextScale &) = delete;

private:
    qreal _saved;
};

// A font of the default family at `pixelSize` logical pixels times the text scale.
QFont font(qreal pixelSize, int weight = 400, bool italic = false);

} // namespace kit
