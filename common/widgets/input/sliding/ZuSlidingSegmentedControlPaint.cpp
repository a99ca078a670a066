// Painting of the sliding segmented control: background, separators, the thumb and its slide,
// then the segments' contents over the thumb.
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/input/sliding/SegmentedControlLayout.h"
#include "common/widgets/input/sliding/SlidingSegmentParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Paints the control from back to front and works out the thumb's place while doing so. The thumb
// controller supplies only a progress value; thumbRectForPaint turns it into a rectangle between a
// start and the highlighted segment. Each result is kept in _currentThumbRect, which becomes the
// start of the next slide, so a slide interrupted midway goes on from what was last drawn.
// Contents are rendered to pixmaps and drawn over the thumb.
constexpr QRgb thumbShadowColor = 0x1F000000;
constexpr qreal thumbShadowBlur = 8;
constexpr QRgb thumbEdgeShadowColor = 0x0A000000;
constexpr qreal thumbEdgeShadowBlur = 1;
constexpr QPointF thumbShadowOffset{0, 3};
constexpr QRgb thumbRimColor = 0x0A000000;

// Background and thumb are rounded on the corners of `Corners::all`: all four.
QPainterPath roundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Moves each edge on its own, so position and size change together: from 0..100 to 100..220 at t
// 0.25 gives 25..130.
QRectF lerp(const QRectF &a, const QRectF &b, qreal t)
{
    const auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QRectF(QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
                  QPointF(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

// The centre stays fixed: 100 by 40 at scale 0.95 becomes 95 by 38, drawn in by 2.5 at the sides
// and 1 at top and bottom.
QRectF scaledAroundCentre(const QRectF &rect, qreal scale)
{
    const QSizeF size = rect.size() * scale;
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

void ZuSlidingSegmentedControl::paintEvent(QPaintEvent *)
{
    if (_segments.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.fillPath(roundedPath(rowRect(), backgroundRadius), QColor::fromRgba(_backgroundColor));

    for (const Separator &separator : _separators) {
        QColor color = QColor::fromRgba(sliding::separatorColor);
        // The animated opacity multiplies the colour's own alpha, clamped first so that the
        // product stays a valid alpha.
        color.setAlphaF(color.alphaF() * std::clamp<qreal>(separator.opacity, 0, 1));
        QPainterPath path;
        path.addRoundedRect(
            separator.rect.adjusted(0, sliding::separatorInset, 0, -sliding::separatorInset), 0.5,
            0.5);
        painter.fillPath(path, color);
    }

    // thumbRectForPaint indexes _segments by the highlighted value, so it may run only when that
    // value is a segment. Otherwise the remembered rectangle is dropped, and a thumb that appears
    // later starts at its target instead of sliding from an old place.
    if (highlightedIndex() >= 0)
        paintThumb(painter, scaledAroundCentre(thumbRectForPaint(), _thumbScale));
    else
        _currentThumbRect.reset();

    for (const Segment &segment : _segments)
        paintSegment(painter, segment);
    paintKeyboardRing(painter);
}

QRectF ZuSlidingSegmentedControl::thumbRectForPaint()
{
    const Segment &highlighted = _segments[indexOfValue(_highlighted)];
    // The thumb is one pixel wider than its segment on either side: a segment at 100..200 gets a
    // thumb at 99..201.
    const QRectF target = highlighted.rect.adjusted(-1, 0, 1, 0);
    const bool running = _thumbController->state() == QAbstractAnimation::Running;
    const qreal progress = _thumbController->currentValue().toReal();

    const auto fromCurrent = [&] {
        if (!_currentThumbRect)
            return target;
        // Display order is needed for the row's outer edges, because in right-to-left direction
        // the first child is the rightmost segment.
        const std::vector<int> order = displayOrder();
        const QRectF &first = _segments[order.front()].rect;
        const QRectF &last = _segments[order.back()].rect;
        return sliding::moveThumbRectInBound(*_currentThumbRect, first.left(), last.right(),
                                             first.top(), first.bottom());
    };

    // With the controller at rest the thumb sits on its target, so a relayout moves it there at
    // once.
    if (!running) {
        _thumbTween.reset();
    } else if (!_thumbTween) {
        _thumbTween = ThumbTween{fromCurrent(), target, 0};
    } else if (_thumbTween->end != target) {
        // The target moved during the slide: bend from here over the rest of the run.
        _thumbTween = ThumbTween{fromCurrent(), target, progress};
    }

    QRectF rect = target;
    if (_thumbTween) {
        // Progress is rescaled to what remained when the tween was made: one bent at 0.4 has a
        // span of 0.6, so progress 0.7 gives t 0.5. A tween made at 1 has no span left and goes
        // straight to its end, avoiding a division by zero.
        const qreal span = 1 - _thumbTween->startAt;
        const qreal t =
            span <= 0 ? 1 : std::clamp((progress - _thumbTween->startAt) / span, 0.0, 1.0);
        rect = lerp(_thumbTween->begin, _thumbTween->end, t);
    }
    // Stored before the press scale is applied, so the scale never feeds into the start of a later
    // slide.
    _currentThumbRect = rect;
    return rect;
}

void ZuSlidingSegmentedControl::paintThumb(QPainter &painter, const QRectF &rect) const
{
    gfx::paintBoxShadow(painter, rect, thumbRadius, thumbShadowColor, thumbShadowOffset,
                        thumbShadowBlur);
    gfx::paintBoxShadow(painter, rect, thumbRadius, thumbEdgeShadowColor, thumbShadowOffset,
                        thumbEdgeShadowBlur);
    // Half a pixel larger than the thumb; the fill after it covers the middle and leaves a thin
    // rim.
    painter.fillPath(roundedPath(rect.adjusted(-0.5, -0.5, 0.5, 0.5), thumbRadius),
                     QColor::fromRgba(thumbRimColor));
    painter.fillPath(roundedPath(rect, thumbRadius), QColor::fromRgba(_thumbColor));
}

void ZuSlidingSegmentedControl::paintSegment(QPainter &painter, const Segment &segment) const
{
    QWidget *content = segment.content;
    if (!content || content->width() <= 0 || content->height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp: content of 80 by 20 at ratio 2 gets a 160 by 40 pixmap
    // that still draws as 80 by 20.
    QPixmap pixmap(content->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // DrawChildren without the window background keeps the pixmap transparent around the content,
    // so the thumb shows through.
    content->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);

    painter.save();
    painter.setOpacity(std::clamp<qreal>(segment.opacity, 0, 1));
    // The origin moves to the segment's centre before scaling, so the content shrinks or grows in
    // place.
    painter.translate(segment.rect.center());
    painter.scale(segment.scale, segment.scale);
    painter.drawPixmap(QPointF(-content->width() / 2.0, -content->height() / 2.0), pixmap);
    painter.restore();
}
