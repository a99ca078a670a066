#include "common/widgets/kit/KitTheme.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace kit {

namespace {
qreal g_textScale = 1.0;
// The scale of the widget being measured or painted (ScopedTextScale), else 0.
qreal g_scopedScale = 0;
constexpr const char *capProperty = "kitTextScaleCap";

qreal effectiveScale()
{
    return g_scopedScale > 0 ? g_scopedScale : g_textScale;
}
} // namespace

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

void setTextScaleCap(QWidget *root, qreal cap)
{
    if (root)
        root->setProperty(capProperty, cap > 0 ? QVariant(cap) : QVariant());
}

qreal textScaleOf(const QWidget *widget)
{
    qreal scale = g_textScale;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant cap = w->property(capProperty);
        if (cap.isValid())
            return std::min(scale, cap.toReal());
    }
    return scale;
}

ScopedTextScale::ScopedTextScale(const QWidget *widget)
    : _saved(g_scopedScale)
{
    g_scopedScale = textScaleOf(widget);
}

ScopedTextScale::~ScopedTextScale()
{
    g_scopedScale = _saved;
}

QFont font(qreal pixelSize, int weight, bool italic)
{
    QFont f;
    f.setPixelSize(std::max(1, qRound(pixelSize * effectiveScale())));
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
