#include "common/widgets/display/ZuTextBadge.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/ZuTextParts.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/gfx/TextPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QRgb badgeShadowColor = 0x42000000;

QPointF shadowOffset(qreal elevation)
{
    return QPointF(0, elevation / 2);
}
} // namespace

ZuTextBadge::ZuTextBadge(ZuText *owner)
    : _owner(owner)
{
    setObjectName(QStringLiteral("kitTextBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ZuTextBadge::follow(const QRect &area, bool shown)
{
    QWidget *parent = _owner->parentWidget() ? _owner->parentWidget() : _owner.data();
    if (parentWidget() != parent)
        setParent(parent);
    const QPoint offset = parent == _owner ? QPoint() : _owner->pos();
    _origin = area.topLeft();
    setGeometry(area.translated(offset));
    setVisible(shown);
    if (shown)
        raise();
    update();
}

void ZuTextBadge::paintEvent(QPaintEvent *)
{
    if (!_owner)
        return;
    QPainter painter(this);
    painter.translate(-_origin);
    _owner->paintBadge(painter);
}

QWidget *ZuText::badgeWidget() const
{
    return _badge;
}

void ZuText::placeBadge()
{
    // Captions that never showed a badge skip the layout.
    if (!_badge && !isBadgeShown())
        return;
    const QRect badge = badgeRect();
    if (!_badge && badge.isEmpty())
        return;
    if (!_badge)
        _badge = new ZuTextBadge(this);
    // Room for the shadow around the badge, then the caption's rotation.
    const qreal e = _options.badgeElevation > 0
                        ? gfx::blurExtent(_options.badgeElevation) + _options.badgeElevation / 2
                        : 0;
    const QRect area = rotation().mapRect(QRectF(badge).adjusted(-e, -e, e, e)).toAlignedRect();
    _badge->follow(area, !badge.isEmpty() && !isHidden());
}

void ZuText::paintBadge(QPainter &painter) const
{
    const QRect badge = badgeRect();
    if (badge.isEmpty() || _badgeScale <= 0)
        return;
    const Options &o = _options;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(rotation(), true);
    const QPointF c = QRectF(badge).center();
    painter.translate(c);
    painter.scale(_badgeScale, _badgeScale);
    painter.translate(-c);
    const qreal radius =
        o.badgeShape == ZuBadgeShape::circle ? badge.height() / 2.0 : o.badgeBorderRadius;
    if (o.badgeElevation > 0)
        gfx::paintBoxShadow(painter, badge, radius, badgeShadowColor,
                            shadowOffset(o.badgeElevation), o.badgeElevation);
    QPainterPath path;
    path.addRoundedRect(QRectF(badge), radius, radius);
    painter.fillPath(path, QColor::fromRgba(o.badgeColor));
    gfx::TextBlock{.text = o.badgeText,
                   .style = zutext::plainStyle(o.badgeTextColor, o.badgeTextFontSize,
                                               o.badgeTextFontWeight, o.badgeTextFontStyle),
                   .align = Qt::AlignHCenter}
        .paint(painter,
               badge.marginsRemoved(QMargins(0, zutext::badgePaddingY, 0, zutext::badgePaddingY)));
}
