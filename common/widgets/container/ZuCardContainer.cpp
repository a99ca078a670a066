/*
 * Draws a box with optional shadow, border, title, child and overlay layers, and turns pointer
 * events on it into hover and taps. Changes go through one setter, which resolves the style into
 * plain options and derived values, swaps the inner widgets, then sets up gestures and geometry.
 * Painting works from that resolved state and from the hover and press flags set by the gesture
 * callbacks. The card takes over the child and layers it is given and deletes them when later
 * options no longer name them.
 */
#include "common/widgets/container/ZuCardContainer.h"

#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/gfx/gfxColor.h"
#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using kit::nameHas;

// styleWord searches these texts for "top" and "bottom", so changing one can change which border
// lines a style draws.
QString enumText(zuContainerStyle value)
{
    using E = zuContainerStyle;
    return kit::enumTextFrom("zuContainerStyle", value,
                             {{E::normal, "normal"},
                              {E::without, "without"},
                              {E::neumorphicpositive, "neumorphicpositive"},
                              {E::neumorphicnegative, "neumorphicnegative"},
                              {E::stackshadowtop, "stackshadowtop"},
                              {E::stackshadowbottom, "stackshadowbottom"},
                              {E::onlyborderonbottom_grey220, "onlyborderonbottom_grey220"}});
}

QString enumText(ZuContainerEvent value)
{
    using E = ZuContainerEvent;
    return kit::enumTextFrom("ZuContainerEvent", value, {{E::none, "none"}, {E::over, "over"}});
}

namespace {

constexpr QRgb stackShadowColor = 0xFF969696;

QRgb onlyBorderGrey(zuContainerStyle style)
{
    // The grey in the name is the value of all three channels: 220 is 0xDC. A style without one of
    // these words gets opaque black.
    if (nameHas(style, "grey200"))
        return 0xFFC8C8C8;
    if (nameHas(style, "grey220"))
        return 0xFFDCDCDC;
    if (nameHas(style, "grey240"))
        return 0xFFF0F0F0;
    return 0xFF000000;
}

// The style name without the type name, for the "top" and "bottom" words.
bool styleWord(zuContainerStyle style, const char *word)
{
    return enumText(style).section(u'.', 1).contains(QLatin1String(word));
}

} // namespace

ZuCardContainer::ZuCardContainer(Options options, QWidget *parent)
    : QWidget(parent)
{
    // Has to exist before setOptions, which hands it the callbacks.
    _gesture = new GestureCore(this);
    setOptions(std::move(options));
}

// Rewrites the options where the style demands it, over what the caller set: the stack shadow
// styles force a blur radius of 10, and the "onlyborder" styles drop the margin and replace any
// border. Other styles pass through unchanged. `derived` may be null when only the options are
// wanted.
ZuCardContainer::Options ZuCardContainer::applyPreset(Options o, Derived *derived)
{
    Derived d;
    d.stackShadow = o.stackShadow;
    if (o.style == zuContainerStyle::stackshadowtop ||
        o.style == zuContainerStyle::stackshadowbottom) {
        const bool top = o.style == zuContainerStyle::stackshadowtop;
        d.stackShadow = true;
        d.stackSide = top ? VerticalAlign::top : VerticalAlign::bottom;
        o.shadowBlurRadius = 10;
        // The inset of 5 cancels the shift of half the blur radius, 10 / 2, that paintEvent
        // applies, so the strip ends flush with the edge of the box.
        d.stackInsetTop = top ? 5 : 0;
        d.stackInsetBottom = top ? 0 : 5;
    }
    if (nameHas(o.style, "onlyborder")) {
        o.margin = QMargins();
        const ZuBorderSide line{onlyBorderGrey(o.style), 1};
        ZuBorder border;
        if (styleWord(o.style, "top"))
            border.top = line;
        if (styleWord(o.style, "bottom"))
            border.bottom = line;
        o.border = border;
    }
    if (derived)
        *derived = d;
    return o;
}

void ZuCardContainer::setOptions(Options options)
{
    _options = applyPreset(std::move(options), &_derived);
    setObjectName(_options.key);
    kit::setFocusGroup(this, _options.enableFocusGroup && _options.visible);

    if (!_options.title.isEmpty()) {
        ZuTextOptions t{.icon = _options.titleIcon,
                        .textAlign = ZuTextAlign::left,
                        .textColor = _options.titleColor,
                        .textFontSize = _options.titleFontSize,
                        .textFontWeight = _options.titleFontWeight};
        if (!_title)
            _title = new ZuText(_options.title, std::move(t), this);
        else
            _title->setOptions(_options.title, std::move(t));
    } else if (_title) {
        _title->deleteLater();
        _title->hide();
        _title = nullptr;
    }
    // Passing the same child again keeps it; a different one, or null, deletes the old child.
    // deleteLater waits for the event loop, so setOptions may be called from one of the old
    // child's own handlers.
    if (_child != _options.child) {
        if (_child) {
            _child->hide();
            _child->deleteLater();
        }
        _child = _options.child;
        if (_child)
            _child->setParent(this);
    }
    QList<QPointer<QWidget>> stack;
    // Layers must not be null. Those named again are kept, and the rest of the old list is deleted
    // below.
    for (QWidget *layer : _options.stack) {
        layer->setParent(this);
        stack << layer;
    }
    for (const QPointer<QWidget> &old : _stack) {
        if (old && !_options.stack.contains(old.data())) {
            old->hide();
            old->deleteLater();
        }
    }
    _stack = stack;
    // Raising in list order puts the last layer on top, and the layers above the title and the
    // child.
    for (const QPointer<QWidget> &w : _stack)
        w->raise();
    // setParent hides a widget that gets a new parent, so the visibility is set only after the
    // reparenting above.
    for (QWidget *w : {static_cast<QWidget *>(_title.data()), _child.data()})
        if (w)
            w->setVisible(_options.visible);
    for (const QPointer<QWidget> &w : _stack)
        w->setVisible(_options.visible);

    // An invisible card takes no room: its hint is 0 x 0 and the fixed policy keeps a layout from
    // stretching it.
    if (!_options.visible)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        setSizePolicy(_options.width ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                      _options.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    // backgroundColor does not look at `enabled`, so a hover left over here would keep a disabled
    // card in its over colour.
    if (!_options.enabled)
        _state = ZuContainerEvent::none;
    configureGesture();
    updateGeometry();
    // When the size stays the same no resize event follows, so the new children are placed right
    // away.
    layoutChildren();
    update();
}

bool ZuCardContainer::inkEffect() const
{
    return _options.enabled && _options.enableInkWell && _options.onTap;
}

void ZuCardContainer::configureGesture()
{
    ZuGestureOptions g;
    g.enable = _options.visible && _options.enabled;
    g.circleVisible = false;
    g.circleRippleVisible = false;
    g.centerEffect = false;
    g.mousePointer = static_cast<bool>(_options.onTap);
    auto tap = [this] {
        // Calls a copy, because the handler may itself call setOptions and replace the stored
        // function while it is running.
        if (const auto onTap = _options.onTap)
            onTap();
    };
    g.onEnter = [this](const ZuPointerEvent &) {
        _state = ZuContainerEvent::over;
        update();
    };
    g.onExit = [this](const ZuPointerEvent &) {
        _state = ZuContainerEvent::none;
        // Leaving the card also ends the pressed look, as the release may then happen elsewhere.
        _inkPressed = false;
        update();
    };
    if (_options.onTap) {
        // A secondary press always taps (the data grid selects a row before its menu opens).
        g.onRightClick = [tap](const ZuPressDetails &) { tap(); };
        // With ink, onTap runs on the tap and the press only changes the look. Without ink, the
        // primary button runs onTap already on the press, and only if detectTapOnDown is set.
        if (inkEffect()) {
            g.onTap = tap;
            g.onDoubleTap = [] {};
            g.onTapDown = [this](const ZuPressDetails &) {
                _inkPressed = true;
                update();
            };
        } else if (_options.detectTapOnDown) {
            g.onTapDown = [tap](const ZuPressDetails &) { tap(); };
        }
    }
    _gesture->setOptions(std::move(g));
}

// The visible card without its margin. The margin belongs to the widget, and Qt clips painting to
// the widget, so the margin is the room an outer shadow has to spread in.
QRect ZuCardContainer::boxRect() const
{
    return rect().marginsRemoved(_options.margin);
}

bool ZuCardContainer::roundsCorners() const
{
    const zuContainerStyle s = _options.style;
    return !nameHas(s, "stackshadow") && !nameHas(s, "onlyborder") &&
           s != zuContainerStyle::without && _options.borderRadius > 0;
}

QRgb ZuCardContainer::backgroundColor() const
{
    // With ink the hover is painted as a layer over the normal colour in paintEvent, so the colour
    // itself is swapped only without it.
    if (!inkEffect() && _state == ZuContainerEvent::over && _options.overColorEnabled)
        return overColor;
    return _options.color;
}

QSize ZuCardContainer::contentHint() const
{
    // A default QSize is -1 x -1, and a child without a hint reports the same; the clamps below
    // keep that -1 out of the sums. The child padding counts even when there is no child.
    QSize title, child;
    if (_title)
        title = _title->sizeHint().grownBy(_options.titlePadding);
    if (_child)
        child = _child->sizeHint().expandedTo(QSize(0, 0));
    child = child.expandedTo(QSize(0, 0)).grownBy(_options.childPadding);
    QSize content(std::max(title.width(), child.width()),
                  std::max(0, title.height()) + child.height());
    // Layers lie over title and child instead of below them, so they enlarge the content to their
    // own hint but add nothing to it.
    for (const QPointer<QWidget> &layer : _stack)
        if (layer)
            content = content.expandedTo(layer->sizeHint());
    return content.grownBy(_options.padding);
}

QSize ZuCardContainer::sizeHint() const
{
    if (!_options.visible)
        return QSize(0, 0);
    QSize box = contentHint();
    // A given width or height replaces the content's and means the box without its margin: width
    // 200 with margins of 10 makes the widget 220 wide.
    if (_options.width)
        box.setWidth(qRound(*_options.width));
    if (_options.height)
        box.setHeight(qRound(*_options.height));
    return box.grownBy(_options.margin);
}

QSize ZuCardContainer::minimumSizeHint() const
{
    if (!_options.visible)
        return QSize(0, 0);
    if (_options.width && _options.height)
        return sizeHint();
    // A direction without a given size may shrink to 0, below what the content asks for.
    return QSize(_options.width ? sizeHint().width() : 0,
                 _options.height ? sizeHint().height() : 0);
}

bool ZuCardContainer::hasHeightForWidth() const
{
    return _options.visible && !_options.height && _child && _child->hasHeightForWidth();
}

int ZuCardContainer::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return QWidget::heightForWidth(width);
    const QMargins around = _options.margin + _options.padding;
    // Takes off the same margins as layoutChildren, so the child is asked about the width it will
    // really get. Width 300 with margin 10, padding 5 and child padding 5 on each side leaves 260;
    // the result is clamped at 0.
    const int childWidth = width - around.left() - around.right() - _options.childPadding.left() -
                           _options.childPadding.right();
    int height = _child->heightForWidth(std::max(0, childWidth)) + _options.childPadding.top() +
                 _options.childPadding.bottom() + around.top() + around.bottom();
    if (_title)
        height += _title->sizeHint().height() + _options.titlePadding.top() +
                  _options.titlePadding.bottom();
    return height;
}

void ZuCardContainer::layoutChildren()
{
    const QRect content = boxRect().marginsRemoved(_options.padding);
    int y = content.top();
    if (_title) {
        const QRect titleArea(content.left(), y, content.width(),
                              _title->sizeHint().height() + _options.titlePadding.top() +
                                  _options.titlePadding.bottom());
        _title->setGeometry(titleArea.marginsRemoved(_options.titlePadding));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a title area from
        // 10 with height 20 ends at 29 and the child area starts at 30. The child gets all the
        // height that is left.
        y = titleArea.bottom() + 1;
    }
    if (_child)
        _child->setGeometry(QRect(content.left(), y, content.width(), content.bottom() + 1 - y)
                                .marginsRemoved(_options.childPadding));
    for (const QPointer<QWidget> &layer : _stack)
        if (layer)
            layer->setGeometry(content);
}

void ZuCardContainer::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

bool ZuCardContainer::event(QEvent *event)
{
    // Done before the gesture sees the release, because a handled event returns at once and the
    // pressed look would stay.
    if (event->type() == QEvent::MouseButtonRelease && _inkPressed) {
        _inkPressed = false;
        update();
    }
    if (_gesture && _options.visible && _gesture->handleEvent(event))
        return true;
    return QWidget::event(event);
}

bool ZuCardContainer::focusNextPrevChild(bool next)
{
    // Qt passes a Tab up from the focused widget through its parents, so the innermost group
    // answers first. When the focus is not inside this card, the default handling takes over.
    if (kit::isFocusGroup(this) && kit::moveFocusInGroup(this, next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void ZuCardContainer::paintEvent(QPaintEvent *)
{
    if (!_options.visible)
        return;
    const Options &o = _options;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    const qreal radius = roundsCorners() ? o.borderRadius : 0;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const QRgb background = backgroundColor();

    if (_derived.stackShadow && o.stackShadowEnabled) {
        // The strip lies under the card box, inside its bounds, and shows through a
        // translucent card only.
        const qreal s = o.shadowBlurRadius;
        const bool top = _derived.stackSide == VerticalAlign::top;
        // With box top 0, inset 5 and blur 10 the strip spans 5 to 15, and the offset of -5 moves
        // it to 0 to 10; at the bottom it mirrors this. It is 15 px shorter than the box on each
        // side.
        const QRectF strip(box.left() + 15,
                           top ? box.top() + _derived.stackInsetTop
                               : box.bottom() - _derived.stackInsetBottom - s,
                           box.width() - 30, s);
        const QPointF offset(0, top ? -s / 2 : s / 2);
        painter.save();
        painter.setClipRect(box);
        gfx::paintBoxShadow(painter, strip, 0, stackShadowColor, offset, s);
        painter.fillRect(strip.translated(offset), QColor::fromRgba(stackShadowColor));
        painter.restore();
    } else if (nameHas(o.style, "neumorphic")) {
        const bool positive = o.style == zuContainerStyle::neumorphicpositive;
        const QPointF two(2, 2);
        // Two shadows in opposite corners give the relief: dark at the lower right and light at
        // the upper left for the positive style, swapped for the negative. Both derive from the
        // current background, so they follow the hover colour.
        gfx::paintBoxShadow(painter, box, radius, gfxColor::darken(background, 0.2),
                            positive ? two : -two, 6);
        gfx::paintBoxShadow(painter, box, radius, gfxColor::lighten(background, 0.2),
                            positive ? -two : two, 6);
    } else if (!nameHas(o.style, "stackshadow") && !nameHas(o.style, "onlyborder") &&
               o.style != zuContainerStyle::without) {
        gfx::paintBoxShadow(painter, box, radius, o.shadowColor, o.shadowOffset,
                            o.shadowBlurRadius);
    }

    painter.fillPath(shape, QColor::fromRgba(background));
    // Painted over the filled box but under the border; a press takes precedence over hovering.
    if (inkEffect() && (_state == ZuContainerEvent::over || _inkPressed))
        painter.fillPath(shape, QColor::fromRgba(_inkPressed ? kit::splashColor : kit::hoverColor));

    // A colour and width given together win over the per-side border, even with width 0, which
    // then draws no border at all.
    if (o.borderColor && o.borderWidth) {
        if (*o.borderWidth > 0) {
            const qreal w = *o.borderWidth;
            QPainterPath inner;
            // A stroke is centred on its path, so the path moves in by half the width: 2 px on a
            // box from 0 to 100 runs along 1 and 99 and covers 0 to 2 and 98 to 100. The radius
            // shrinks by the same half, not below 0.
            inner.addRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                 std::max<qreal>(0, radius - w / 2),
                                 std::max<qreal>(0, radius - w / 2));
            painter.strokePath(inner, QPen(QColor::fromRgba(*o.borderColor), w));
        }
    } else if (o.border) {
        // The sides are plain filled rectangles; without antialiasing a 1 px line keeps its full
        // colour. Left and right come last and so cover the corners.
        painter.setRenderHint(QPainter::Antialiasing, false);
        auto side = [&](const std::optional<ZuBorderSide> &s, QRectF r) {
            if (s && s->width > 0)
                painter.fillRect(r, QColor::fromRgba(s->color));
        };
        const ZuBorder &b = *o.border;
        side(b.top, QRectF(box.left(), box.top(), box.width(), b.top ? b.top->width : 0));
        side(b.bottom, QRectF(box.left(), box.bottom() - (b.bottom ? b.bottom->width : 0),
                              box.width(), b.bottom ? b.bottom->width : 0));
        side(b.left, QRectF(box.left(), box.top(), b.left ? b.left->width : 0, box.height()));
        side(b.right, QRectF(box.right() - (b.right ? b.right->width : 0), box.top(),
                             b.right ? b.right->width : 0, box.height()));
    }
}
