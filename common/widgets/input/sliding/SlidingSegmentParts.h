#pragma once

#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QPointer>
#include <QRectF>
#include <QVariant>

class QVariantAnimation;

// The per-segment and per-separator animation state of the sliding segmented control, shared
// by its source files.
struct ZuSlidingSegmentedControl::Segment
{
    QVariant value;
    QPointer<QWidget> content;
    QRectF rect;
    // A new segment takes its looks at once; later changes animate.
    bool fresh = true;
    // The content shrinks to 0.95 while the user holds the thumb on this segment.
    bool held = false;
    qreal scale = 1;
    QVariantAnimation *scaleAnimation = nullptr;
    // The content fades to 0.2 while pressed and not highlighted.
    bool dimmed = false;
    qreal opacity = 1;
    QVariantAnimation *opacityAnimation = nullptr;
};

struct ZuSlidingSegmentedControl::Separator
{
    int position = 0; // 1 for the separator before the second segment
    QRectF rect;
    bool fresh = true;
    // Hidden next to the highlighted segment; fades out and in.
    bool hidden = false;
    qreal opacity = 1;
    QVariantAnimation *opacityAnimation = nullptr;
};

namespace sliding {
inline constexpr int separatorFadeMs = 412;
inline constexpr int contentFadeMs = 470;
inline constexpr qreal dimmedOpacity = 0.2;
inline constexpr qreal separatorInset = 6;
inline constexpr QRgb separatorColor = 0x4D8E8E93;

// Restarts `animation` from `from` to `to` (or jumps there when animations are immediate).
void animateTo(QVariantAnimation *animation, qreal from, qreal to);
} // namespace sliding
