/*
 * Keeps the segments of a sliding control, with their animations, geometry and sizes, in step with
 * the options its owner passes. setOptions is the single way in, also for the constructor: it
 * matches new segments to old ones by value, moves the highlight, then updates animations and
 * layout. The group value is the owner's choice, while the highlight is where the thumb is shown,
 * and the two may differ during a gesture. Animations write their progress into the segment and
 * separator lists and ask for a repaint. Both lists must be rebuilt before anything looks up a
 * position, since layout expects exactly one separator between neighbours.
 */
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/SegmentedControlLayout.h"
#include "common/widgets/input/sliding/SlidingSegmentParts.h"
#include "common/widgets/input/sliding/SlidingSegmentsAccessible.h"
#include "common/widgets/input/sliding/ThumbSpring.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The parent owns the animation and is also the context of the connection. Without `onValue`
// nothing is connected, which lets adoptChildren bind segment animations once their positions are
// known.
QVariantAnimation *makeAnimation(QObject *parent, int durationMs, const QEasingCurve &curve,
                                 std::function<void(qreal)> onValue = {})
{
    auto *animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve);
    if (onValue)
        QObject::connect(
            animation, &QVariantAnimation::valueChanged, parent,
            [onValue = std::move(onValue)](const QVariant &v) { onValue(v.toReal()); });
    return animation;
}

} // namespace

namespace sliding {

void animateTo(QVariantAnimation *animation, qreal from, qreal to)
{
    // Callers pass the value now on show as `from`, so a change that arrives halfway turns round
    // from there without a jump.
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    kit::runAnimation(*animation);
}

} // namespace sliding

ZuSlidingSegmentedControl::ZuSlidingSegmentedControl(
    QRgb backgroundColor, Children children, QVariant groupValue, std::function<void()> onTap,
    std::function<void(const QVariant &)> onValueChanged, QRgb thumbColor, QWidget *parent)
    : QWidget(parent)
{
    SlidingSegmentsAccessible::installFactory();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Tab reaches it; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);

    _longPressTimer = new kit::KitTimer(this);
    _longPressTimer->setSingleShot(true);
    _longPressTimer->setInterval(kit::longPressMs);
    // A long press hands the pointer to the drag (they compete as one team led by the drag).
    connect(_longPressTimer, &kit::KitTimer::timeout, this, [this] {
        if (_gesture == Gesture::possible)
            acceptDrag();
    });

    // This callback only repaints; the slide's progress from 0 to 1 stays in the animation itself,
    // unlike the scale below, which is copied into a member.
    _thumbController = makeAnimation(this, sliding::springDurationMs, sliding::springCurve(),
                                     [this](qreal) { update(); });
    _thumbController->setStartValue(0.0);
    _thumbController->setEndValue(1.0);
    _thumbScaleController =
        makeAnimation(this, sliding::springDurationMs, sliding::springCurve(), [this](qreal v) {
            _thumbScale = v;
            update();
        });

    // Set before setOptions so that the first group value equals the highlight and no slide starts
    // on creation.
    _highlighted = groupValue;
    setOptions(backgroundColor, std::move(children), std::move(groupValue), std::move(onTap),
               std::move(onValueChanged), thumbColor);
}

ZuSlidingSegmentedControl::~ZuSlidingSegmentedControl() = default;

void ZuSlidingSegmentedControl::setOptions(QRgb backgroundColor, Children children,
                                           QVariant groupValue, std::function<void()> onTap,
                                           std::function<void(const QVariant &)> onValueChanged,
                                           QRgb thumbColor)
{
    _backgroundColor = backgroundColor;
    _thumbColor = thumbColor;
    _onTap = std::move(onTap);
    _onValueChanged = std::move(onValueChanged);
    // The new segments must be in place first, because the steps below look up values among them.
    adoptChildren(std::move(children));
    const QVariant previous = std::exchange(_groupValue, std::move(groupValue));
    // While the user holds the thumb the gesture owns the highlight.
    if (_startedOnSelected != true && _highlighted != _groupValue) {
        runThumbSlide();
        _highlighted = _groupValue;
    }
    syncSegmentAnimations();
    relayout();
    updateGeometry();
    update();
    // Both positions are looked up among the new segments; if the previous value's segment is
    // gone, its position is -1 and it gets no event.
    if (previous != _groupValue)
        notifyCheckedChange({indexOfValue(previous), indexOfValue(_groupValue)});
}

void ZuSlidingSegmentedControl::notifyCheckedChange(std::initializer_list<int> positions)
{
    // Without an active assistive tool this returns early, so no interfaces are made for nothing.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *self = QAccessible::queryAccessibleInterface(this);
    if (!self)
        return;
    QAccessible::State changed;
    changed.checked = true;
    // The segment that lost the check and the one that gained it each get an event; the tool reads
    // the new state from the segment itself.
    for (const int position : positions) {
        if (QAccessibleInterface *segment = position >= 0 ? self->child(position) : nullptr) {
            QAccessibleStateChangeEvent event(segment, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ZuSlidingSegmentedControl::adoptChildren(Children children)
{
    // Copied now, because the loop below moves from the old segments, and the list is needed
    // afterwards to find contents no longer in use.
    std::vector<QPointer<QWidget>> oldContents;
    for (const Segment &segment : _segments)
        oldContents.push_back(segment.content);
    std::vector<Segment> next;
    next.reserve(children.size());
    for (ZuSlidingSegment &child : children) {
        Segment segment;
        auto old = std::find_if(_segments.begin(), _segments.end(),
                                [&](const Segment &s) { return s.value == child.value; });
        // The null test passes over an old segment whose animations have already been taken, so a
        // duplicate value among the children gets animations of its own.
        if (old != _segments.end() && old->scaleAnimation) {
            // The same value keeps its animations (segments are keyed by value).
            segment = std::move(*old);
            // Ownership has moved to the new segment. Without these resets the clean-up loop below
            // would delete animations that are still in use.
            old->scaleAnimation = nullptr;
            old->opacityAnimation = nullptr;
        } else {
            segment.scaleAnimation =
                makeAnimation(this, sliding::springDurationMs, sliding::springCurve());
            segment.opacityAnimation =
                makeAnimation(this, sliding::contentFadeMs, ZuAnimatedRotation::standardEase());
        }
        segment.value = child.value;
        segment.content = child.content;
        if (child.content) {
            // The control becomes the content's owner. The content stays hidden because the
            // control paints it itself.
            child.content->setParent(this);
            child.content->hide();
        }
        next.push_back(std::move(segment));
    }
    for (const QPointer<QWidget> &content : oldContents) {
        const bool kept = std::any_of(next.begin(), next.end(),
                                      [&](const Segment &s) { return s.content == content; });
        // Deletion waits for the event loop, so a content whose own event led to this call is not
        // destroyed while its code is still running. A content reused under another value is kept.
        if (content && !kept)
            content->deleteLater();
    }
    for (Segment &old : _segments) {
        delete old.scaleAnimation;
        delete old.opacityAnimation;
    }
    _segments = std::move(next);
    // Animation callbacks find their segment by position: bind them to the new order.
    for (int i = 0; i < count(); ++i) {
        Segment &segment = _segments[i];
        // A kept animation still writes to its old position. If values A, B become B, A, B's
        // animation must now write to index 0, and without the disconnect it would also go on
        // changing A at index 1.
        segment.scaleAnimation->disconnect(this);
        segment.opacityAnimation->disconnect(this);
        connect(segment.scaleAnimation, &QVariantAnimation::valueChanged, this,
                [this, i](const QVariant &v) {
                    if (i < count())
                        _segments[i].scale = v.toReal();
                    update();
                });
        connect(segment.opacityAnimation, &QVariantAnimation::valueChanged, this,
                [this, i](const QVariant &v) {
                    if (i < count())
                        _segments[i].opacity = v.toReal();
                    update();
                });
    }

    // Separators are keyed by position.
    const int wanted = std::max(0, count() - 1);
    // Separators that remain keep their opacity and running fades. Going from 5 segments to 3
    // removes the last two of four separators.
    while (static_cast<int>(_separators.size()) > wanted) {
        delete _separators.back().opacityAnimation;
        _separators.pop_back();
    }
    while (static_cast<int>(_separators.size()) < wanted) {
        Separator separator;
        separator.position = static_cast<int>(_separators.size()) + 1;
        // Positions start at 1 but the list starts at 0; the callback captures the index, not a
        // reference, since the vector may move its elements.
        const int index = separator.position - 1;
        separator.opacityAnimation =
            makeAnimation(this, sliding::separatorFadeMs, ZuAnimatedRotation::standardEase(),
                          [this, index](qreal v) {
                              if (index < static_cast<int>(_separators.size()))
                                  _separators[index].opacity = v;
                              update();
                          });
        _separators.push_back(separator);
    }
}

// Works out the looks each segment and separator should have from the pressed and highlighted
// values. An animation starts only when a wanted flag differs from the stored one, so repeated
// calls do not restart a running fade. It must run after the highlight has been changed.
void ZuSlidingSegmentedControl::syncSegmentAnimations()
{
    for (Segment &segment : _segments) {
        // The content shrinks only while the press began on the selected segment and the thumb is
        // still highlighted under the pressed one.
        const bool held = _startedOnSelected == true && _pressed == segment.value &&
                          _highlighted == segment.value;
        const bool dimmed =
            _pressed.isValid() && _pressed == segment.value && _highlighted != segment.value;
        // A new segment has no earlier look to fade from, so its values are set directly. A kept
        // segment carries over a cleared flag and animates.
        if (std::exchange(segment.fresh, false)) {
            segment.held = held;
            segment.scale = held ? pressedThumbScale : 1.0;
            segment.dimmed = dimmed;
            segment.opacity = dimmed ? sliding::dimmedOpacity : 1.0;
            continue;
        }
        if (held != segment.held) {
            segment.held = held;
            sliding::animateTo(segment.scaleAnimation, segment.scale,
                               held ? pressedThumbScale : 1.0);
        }
        if (dimmed != segment.dimmed) {
            segment.dimmed = dimmed;
            sliding::animateTo(segment.opacityAnimation, segment.opacity,
                               dimmed ? sliding::dimmedOpacity : 1.0);
        }
    }
    const int highlighted = indexOfValue(_highlighted);
    for (Separator &separator : _separators) {
        // The separator at position p lies between segments p - 1 and p. With segment 1 of 4
        // highlighted, separators 1 and 2 are hidden and 3 shows; with no highlight all show.
        const bool hidden = highlighted >= 0 && (highlighted == separator.position - 1 ||
                                                 highlighted == separator.position);
        if (std::exchange(separator.fresh, false)) {
            separator.hidden = hidden;
            separator.opacity = hidden ? 0.0 : 1.0;
        } else if (hidden != separator.hidden) {
            separator.hidden = hidden;
            sliding::animateTo(separator.opacityAnimation, separator.opacity, hidden ? 0.0 : 1.0);
        }
    }
}

int ZuSlidingSegmentedControl::count() const
{
    return static_cast<int>(_segments.size());
}

QList<QVariant> ZuSlidingSegmentedControl::values() const
{
    // Listed in the order of the children, not of the screen, so the accessible interfaces can use
    // the index as a position in either layout direction.
    QList<QVariant> list;
    for (const Segment &segment : _segments)
        list << segment.value;
    return list;
}

QWidget *ZuSlidingSegmentedControl::content(const QVariant &value) const
{
    const int index = indexOfValue(value);
    return index < 0 ? nullptr : _segments[index].content.data();
}

QString ZuSlidingSegmentedControl::segmentLabel(const QVariant &value) const
{
    const QWidget *shown = content(value);
    if (!shown)
        return {};
    // A text content is named by its caption; other contents must carry an accessible name to get
    // a label.
    if (const auto *caption = qobject_cast<const ZuText *>(shown))
        return caption->text();
    return shown->accessibleName();
}

void ZuSlidingSegmentedControl::pressSegment(const QVariant &value)
{
    if (indexOfValue(value) < 0)
        return;
    // Only reports the value: neither the group value nor the highlight changes here, so the
    // selection moves when the owner passes the value back through setOptions. The callback is
    // copied first because such a call replaces the stored one while it is running.
    if (const auto onValueChanged = _onValueChanged)
        onValueChanged(value);
}

int ZuSlidingSegmentedControl::indexOfValue(const QVariant &value) const
{
    // An invalid value means no selection, so it matches nothing, even a segment whose own value
    // is invalid. Among equal values the first segment wins.
    if (!value.isValid())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (_segments[i].value == value)
            return i;
    return -1;
}

int ZuSlidingSegmentedControl::highlightedIndex() const
{
    const int index = indexOfValue(_highlighted);
    if (index < 0)
        return -1;
    // Counted from the left of the screen: with 3 segments, segment 0 is at 2 in right-to-left
    // direction.
    return rightToLeft() ? count() - 1 - index : index;
}

bool ZuSlidingSegmentedControl::rightToLeft() const
{
    return layoutDirection() == Qt::RightToLeft;
}

std::vector<int> ZuSlidingSegmentedControl::displayOrder() const
{
    // Maps a place on the screen, from the left, to a segment's index: 0, 1, 2 becomes 2, 1, 0 in
    // right-to-left direction.
    std::vector<int> order(_segments.size());
    for (int i = 0; i < count(); ++i)
        order[i] = rightToLeft() ? count() - 1 - i : i;
    return order;
}

qreal ZuSlidingSegmentedControl::widestContent() const
{
    qreal widest = 0;
    for (const Segment &segment : _segments)
        if (segment.content)
            widest = std::max<qreal>(widest, segment.content->sizeHint().width());
    return widest;
}

qreal ZuSlidingSegmentedControl::contentHeightAt(const Segment &segment, qreal width) const
{
    if (!segment.content)
        return 0;
    QWidget *content = segment.content;
    const QSize hint = content->sizeHint();
    // Measured at no more than the content's natural width, since relayout does not make it wider
    // than that.
    if (content->hasHeightForWidth())
        return content->heightForWidth(static_cast<int>(std::min<qreal>(width, hint.width())));
    // An invalid size hint has height -1, which must not reach the layout.
    return std::max(0, hint.height());
}

// Recomputes every rectangle and resizes the contents. The widget's own width only caps the
// segments, so the row can be narrower than the widget.
void ZuSlidingSegmentedControl::relayout()
{
    const int n = count();
    // A width of 0 is treated as no limit, so the segments get their natural width instead of
    // collapsing to nothing.
    const qreal maxWidth = width() > 0 ? width() : std::numeric_limits<qreal>::infinity();
    _segmentWidth = sliding::segmentWidth(widestContent(), n, minimumWidth(), maxWidth);
    _segmentHeight = 0;
    for (const Segment &segment : _segments)
        _segmentHeight = std::max(_segmentHeight, contentHeightAt(segment, _segmentWidth));

    qreal x = 0;
    const std::vector<int> order = displayOrder();
    for (int i = 0; i < n; ++i) {
        Segment &segment = _segments[order[i]];
        segment.rect = QRectF(x, 0, _segmentWidth, _segmentHeight);
        x += _segmentWidth;
        if (i + 1 < n) {
            // Of two neighbours, the higher index names the separator between them, whichever way
            // the row runs. From the left in right-to-left direction, segments 2 and 1 share
            // separator 2, stored at index 1.
            const int position = std::max(order[i], order[i + 1]);
            _separators[position - 1].rect = QRectF(x, 0, sliding::separatorWidth, _segmentHeight);
            x += sliding::separatorWidth;
        }
        if (segment.content) {
            const qreal w = std::min<qreal>(segment.content->sizeHint().width(), _segmentWidth);
            const qreal h = std::min(contentHeightAt(segment, w), _segmentHeight);
            // Rounded up, so that a fractional width or height does not cut off the last pixel of
            // the content.
            segment.content->resize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
        }
    }
}

QRectF ZuSlidingSegmentedControl::rowRect() const
{
    return QRectF(0, 0, sliding::rowWidth(_segmentWidth, count()), _segmentHeight);
}

QRectF ZuSlidingSegmentedControl::segmentRect(const QVariant &value) const
{
    const int index = indexOfValue(value);
    return index < 0 ? QRectF() : _segments[index].rect;
}

qreal ZuSlidingSegmentedControl::separatorOpacity(int position) const
{
    // Positions run from 1; 0 or a position past the last separator gives 0 opacity.
    if (position < 1 || position > static_cast<int>(_separators.size()))
        return 0;
    return _separators[position - 1].opacity;
}

qreal ZuSlidingSegmentedControl::contentOpacity(const QVariant &value) const
{
    const int index = indexOfValue(value);
    return index < 0 ? 0 : _segments[index].opacity;
}

qreal ZuSlidingSegmentedControl::contentScale(const QVariant &value) const
{
    const int index = indexOfValue(value);
    return index < 0 ? 0 : _segments[index].scale;
}

QVariant ZuSlidingSegmentedControl::segmentForXPosition(qreal x) const
{
    if (_segments.empty())
        return {};
    // An x beyond the row gives the segment at that end, so a pointer dragged outside still maps
    // to a value.
    const int index = sliding::segmentIndexForX(x, rowRect().width(), count(), rightToLeft());
    return _segments[index].value;
}

QSize ZuSlidingSegmentedControl::sizeHint() const
{
    const int n = count();
    if (n == 0)
        return {0, 0};
    // Uses no maximum, unlike relayout, so the hint does not depend on the current width and a
    // narrowed control can still ask for its full size.
    const qreal segment = sliding::segmentWidth(widestContent(), n, minimumWidth(),
                                                std::numeric_limits<qreal>::infinity());
    qreal height = 0;
    for (const Segment &s : _segments)
        height = std::max(height, contentHeightAt(s, segment));
    // The small subtraction absorbs rounding error. A minimum width of 100 for 3 segments gives
    // shares of 98 / 3, and a sum just above 100 would otherwise round up to 101.
    return QSize(static_cast<int>(std::ceil(sliding::rowWidth(segment, n) - 1e-9)),
                 static_cast<int>(std::ceil(height)));
}

QSize ZuSlidingSegmentedControl::minimumSizeHint() const
{
    qreal widest = 0;
    for (const Segment &segment : _segments) {
        if (!segment.content)
            continue;
        const QSize minimum = segment.content->minimumSizeHint();
        // A content without a minimum of its own reports an invalid size, and its normal hint is
        // used instead.
        widest = std::max<qreal>(widest, minimum.isValid() ? minimum.width()
                                                           : segment.content->sizeHint().width());
    }
    return QSize(static_cast<int>(std::ceil(sliding::intrinsicWidth(widest, count()))),
                 sizeHint().height());
}

void ZuSlidingSegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width limits the segments, so their rectangles depend on it and must be worked out
    // again.
    relayout();
}

void ZuSlidingSegmentedControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The segments swap places when the direction changes, although the widget's size may stay the
    // same and bring no resize event.
    if (event->type() == QEvent::LayoutDirectionChange) {
        relayout();
        update();
    }
}
