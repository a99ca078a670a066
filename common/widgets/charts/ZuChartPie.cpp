/*
 * Draws a ring chart whose sections grow under the pointer and glide from one look to the next.
 * Data and touched index go through sectionsOf() to give the target look; rebuild() compares it
 * with the present target and, if it differs, animates from what is on screen. Painting and hit
 * testing both read paintedSections() and add up the same sweeps from the same start angle, so the
 * pointer finds the section that is drawn there even during an animation.
 */
#include "common/widgets/charts/ZuChartPie.h"

#include "common/widgets/kit/KitTime.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

QRgb lerpColor(QRgb a, QRgb b, qreal t)
{
    // Each channel, alpha included, is mixed apart and rounded: from 0 to 255 at 0.5 gives 128.
    auto channel = [t](int from, int to) { return qRound(from + (to - from) * t); };
    return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
                 channel(qBlue(a), qBlue(b)), channel(qAlpha(a), qAlpha(b)));
}

// Sections present in both lists move from their old look to the new one; sections only in
// the new list show at once, sections only in the old one are gone.
QList<ZuPieSection> lerpSections(const QList<ZuPieSection> &from, const QList<ZuPieSection> &to,
                                 qreal t)
{
    // Sections are paired by position, not by identity, so an item that changes place takes over
    // the look of the one that stood there.
    QList<ZuPieSection> sections = to;
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i) {
        sections[i].value = from[i].value + (to[i].value - from[i].value) * t;
        sections[i].radius = from[i].radius + (to[i].radius - from[i].radius) * t;
        sections[i].color = lerpColor(from[i].color, to[i].color, t);
    }
    return sections;
}

// Sweep of each section in degrees, clockwise.
QList<qreal> sweeps(const QList<ZuPieSection> &sections)
{
    double sum = 0;
    for (const ZuPieSection &s : sections)
        sum += s.value;
    QList<qreal> result;
    // Values 1 and 3 give 90 and 270 degrees. A sum of 0 gives zero sweeps instead of a division
    // by zero.
    for (const ZuPieSection &s : sections)
        result << (sum > 0 ? 360.0 * s.value / sum : 0.0);
    return result;
}

QRectF circleRect(QPointF center, qreal radius)
{
    return QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
}

// The ring part between `inner` and `outer` from `start` sweeping `sweep` degrees clockwise
// (screen angles: 0 at three o'clock, growing clockwise; Qt's grow counter-clockwise).
QPainterPath ringSector(QPointF center, qreal inner, qreal outer, qreal start, qreal sweep)
{
    QPainterPath path;
    const QRectF outerRect = circleRect(center, outer);
    // Angles are negated for Qt. The path follows the outer arc clockwise, then the inner arc back
    // from the far end, so that the straight edges join matching ends.
    path.arcMoveTo(outerRect, -start);
    path.arcTo(outerRect, -start, -sweep);
    path.arcTo(circleRect(center, inner), -(start + sweep), sweep);
    path.closeSubpath();
    return path;
}

// A band `width` wide along the ray from the centre at `angle`, to cut the gap between two
// sections with parallel edges.
QPainterPath rayBand(QPointF center, qreal angle, qreal width, qreal length)
{
    QPainterPath band;
    // The band starts at the centre and runs one way only, so it does not cut the opposite side of
    // the ring. It is centred on the ray, so each neighbour loses half its width.
    band.addRect(QRectF(0, -width / 2, length, width));
    QTransform turn;
    // Qt applies the last operation first: the band turns about the origin, then moves to the
    // centre.
    turn.translate(center.x(), center.y());
    turn.rotate(angle);
    return turn.map(band);
}

QEasingCurve easeIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

} // namespace

ZuChartPie::ZuChartPie(std::shared_ptr<const seriePieCharts> serie, QWidget *parent)
    : QWidget(parent)
    , _serie(std::move(serie))
{
    setFixedSize(boxSize, boxSize);
    // Without tracking, moves would arrive only while a button is held, and hovering would not
    // enlarge anything.
    setMouseTracking(true);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(animationMs);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setEasingCurve(easeIn());
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _progress = v.toReal();
        update();
    });
    // The first look is shown as it is; only later changes animate.
    _target = sectionsOf(_serie ? *_serie : seriePieCharts(), _touchedIndex);
}

ZuChartPie::~ZuChartPie() = default;

QList<ZuPieSection> ZuChartPie::sectionsOf(const seriePieCharts &serie, int touchedIndex)
{
    QList<ZuPieSection> sections;
    for (const dataPieCharts &item : serie.items) {
        // Drops zero and negative values; written this way, the test drops NaN too.
        if (!(item.value > 0))
            continue;
        // The index counts the sections kept, not the items: with values 5, 0 and 3, touched index
        // 1 is the third item. This is the numbering sectionAt() returns.
        const bool touched = sections.size() == touchedIndex;
        sections << ZuPieSection{item.value, item.color, touched ? touchedRadius : sectionRadius};
    }
    // Nothing above 0 (or no item): a full light-grey ring.
    if (sections.isEmpty())
        return {ZuPieSection{100, emptyColor, sectionRadius}};
    return sections;
}

void ZuChartPie::setSerie(std::shared_ptr<const seriePieCharts> serie)
{
    // The touched index is kept, so the section at that position stays enlarged until the next
    // pointer event.
    _serie = std::move(serie);
    rebuild();
}

void ZuChartPie::rebuild()
{
    const QList<ZuPieSection> next = sectionsOf(_serie ? *_serie : seriePieCharts(), _touchedIndex);
    // An unchanged look starts no animation. Touching the empty grey ring ends here, for instance,
    // as its radius does not depend on the touched index.
    if (next == _target)
        return;
    // Has to be read before the target and progress change: an animation cut short then goes on
    // from what is on screen instead of jumping.
    _from = paintedSections();
    _target = next;
    _progress = 0;
    _animation->stop();
    _animation->setCurrentTime(0);
    kit::runAnimation(*_animation);
    update();
}

QList<ZuPieSection> ZuChartPie::paintedSections() const
{
    return _progress >= 1 ? _target : lerpSections(_from, _target, _progress);
}

QPointF ZuChartPie::center() const
{
    return QRectF(rect()).center();
}

int ZuChartPie::sectionAt(QPointF at) const
{
    const QList<ZuPieSection> sections = paintedSections();
    const QList<qreal> sweep = sweeps(sections);
    const QPointF d = at - center();
    const qreal distance = std::hypot(d.x(), d.y());
    // Degrees clockwise from the first section's start.
    const qreal angle =
        std::fmod(qRadiansToDegrees(std::atan2(d.y(), d.x())) - startDegree + 720.0, 360.0);
    qreal from = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // The gaps between sections are not treated apart, so a point in one still belongs to a
        // section. The hole and the space beyond the section's own radius give -1, and an enlarged
        // section reaches further out.
        if (angle >= from && angle < from + sweep[i])
            return distance > centerSpaceRadius &&
                           distance <= centerSpaceRadius + sections[i].radius
                       ? int(i)
                       : -1;
        from += sweep[i];
    }
    return -1;
}

void ZuChartPie::setTouched(int index)
{
    if (index == _touchedIndex)
        return;
    _touchedIndex = index;
    rebuild();
}

bool ZuChartPie::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        // A point off the ring gives -1, which brings the enlarged section back to its normal
        // size.
        setTouched(sectionAt(static_cast<QMouseEvent *>(event)->position()));
        return true;
    case QEvent::MouseButtonRelease:
    // After a release the pointer may still be over a section; the next move enlarges it again.
    case QEvent::Leave:
        // Ends of an interaction: nothing stays enlarged.
        setTouched(-1);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ZuChartPie::paintEvent(QPaintEvent *)
{
    const QList<ZuPieSection> sections = paintedSections();
    const QList<qreal> sweep = sweeps(sections);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF c = center();
    // A lone section is drawn as a closed ring, because the cuts below would leave a gap in it.
    // The path's default odd-even fill leaves the inner circle empty.
    if (sections.size() == 1) {
        QPainterPath ring;
        ring.addEllipse(circleRect(c, centerSpaceRadius + sections[0].radius));
        ring.addEllipse(circleRect(c, centerSpaceRadius));
        painter.fillPath(ring, QColor::fromRgba(sections[0].color));
        return;
    }
    qreal start = startDegree;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const ZuPieSection &s = sections[i];
        const qreal outer = centerSpaceRadius + s.radius;
        QPainterPath path = ringSector(c, centerSpaceRadius, outer, start, sweep[i]);
        // Both edges are cut, at the section's start and at its end. The extra 1 in length carries
        // the cut past the outer arc.
        path = path.subtracted(rayBand(c, start, sectionsSpace, outer + 1));
        path = path.subtracted(rayBand(c, start + sweep[i], sectionsSpace, outer + 1));
        painter.fillPath(path, QColor::fromRgba(s.color));
        start += sweep[i];
    }
}
