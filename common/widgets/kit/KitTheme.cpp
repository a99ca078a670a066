#include "common/widgets/kit/KitTheme.h"

#include <algorithm>

namespace kit {

namespace {
qreal g_textScale = 1.0;
}

qreal textScale()
{
    return g_textScale;
}

void setTextScale(qreal scale)
{
    g_textScale = scale > 0 ? scale : 1.0;
}

qreal dialogTextScale()
{
    return std::min<qreal>(g_textScale, 1.3);
}

QFont font(qreal pixelSize, int weight, bool italic)
{
    QFont f;
    f.setPixelSize(std::max(1, qRound(pixelSize * g_textScale)));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    f.setItalic(italic);
    return f;
}

QFont TextStyle::toFont() const
{
    QFont f = font(fontSize, fontWeight, fontStyle == FontStyle::italic);
    if (!family.isEmpty())
        f.setFamily(family);
    f.setUnderline(decoration == TextDecoration::underline);
    f.setOverline(decoration == TextDecoration::overline);
    f.setStrikeOut(decoration == TextDecoration::lineThrough);
    return f;
}

} // namespace kit
