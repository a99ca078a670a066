#include "common/widgets/gfx/TextFit.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

qreal oneLineWidth(TextBlock block, qreal fontSize)
{
    block.wrap = false;
    block.style.fontSize = fontSize;
    return block.naturalSize().width();
}

} // namespace

qreal fittedFontSize(const TextBlock &block, qreal width, qreal floorSize)
{
    const qreal own = block.style.fontSize;
    if (floorSize <= 0 || floorSize >= own || block.text.isEmpty())
        return own;
    const qreal natural = oneLineWidth(block, own);
    if (natural <= width)
        return own;
    // Glyphs widen about in proportion to the size: start there, then step down until it fits.
    qreal size = std::floor(2 * own * std::max<qreal>(0, width) / natural) / 2;
    size = std::clamp(size, floorSize, own - 0.5);
    while (size > floorSize && oneLineWidth(block, size) > width)
        size = std::max(floorSize, size - 0.5);
    return size;
}

TextBlock fitted(TextBlock block, qreal width, qreal floorSize)
{
    block.style.fontSize = fittedFontSize(block, width, floorSize);
    return block;
}

} // namespace gfx
