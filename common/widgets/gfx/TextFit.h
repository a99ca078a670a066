#pragma once

#include "common/widgets/gfx/TextPainter.h"

// Fits a one-line caption (a sum, a legend's entry) in a width by its font rather than by cutting
// it: a figure shows every digit, its cents and its currency, or it asks for more room.
namespace gfx {

// The largest font size from the block's own down to `floorSize`, in steps of half a pixel, at
// which the block's text stands on one line within `width`; `floorSize` when even that is too
// wide, the block's own size when it fits or when `floorSize` is 0 or above it.
qreal fittedFontSize(const TextBlock &block, qreal width, qreal floorSize);

// The block with its font at `fittedFontSize`.
TextBlock fitted(TextBlock block, qreal width, qreal floorSize);

} // namespace gfx
