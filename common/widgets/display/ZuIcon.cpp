#include "common/widgets/display/ZuIcon.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gesture/ZuTooltip.h"
#include "common/widgets/gfx/gfxColor.h"
#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/KitTime.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr QRgb defaultIconColor = 0xFF505050;
constexpr QRgb defaultTextColor = 0xFF4978B4;
constexpr qreal iconRingRadius = 4;

QRgb atThirtyPercent(QRgb color)
{
    return gfxColor::changeAlpha(color, 77);
}

} // namespace

QString enumText(ZuIconStyles value)
{
    using E = ZuIconStyles;
    return kit::enumTextFrom("ZuIconStyles", value,
                             {{E::none, "none"}, {E::buttonbar, "buttonbar"}});
}

QString enumText(ZuIconEvent value)
{
    using E = ZuIconEvent;
    return kit::enumTextFrom("ZuIconEvent", value,
                             {{E::none, "none"}, {E::over, "over"}, {E::press, "press"}});
}

ZuIcon::ZuIcon(Glyph icon, std::optional<QRgb> color, qreal size, Options options, QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    _gesture = new GestureCore(this);
    _tooltip = new ZuTooltip(this, QString());
    _scaleAnimation = new QVariantAnimation(this);
    _scaleAnimation->setDuration(100);
    QEasingCurve easeIn(QEasingCurve::BezierSpline);
    easeIn.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    _scaleAnimation->setEasingCurve(easeIn);
    connect(_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _scale = v.toReal();
        update();
    });
    kit::BlinkTicker::add(this);
    setOptions(icon, color, size, std::move(options));
}

ZuIcon::~ZuIcon()
{
    kit::BlinkTicker::remove(this);
}

ZuIcon::Options ZuIcon::applyPreset(std::optional<QRgb> *color, Options o)
{
    if (o.style == ZuIconStyles::buttonbar) {
        if (!*color)
            *color = 0xFF787878;
        if (!o.iconColorOver)
            o.iconColorOver = 0xFF448AFF;
        if (!o.iconColorPressed)
            o.iconColorPressed = 0xFF2196F3;
        o.circleVisible = false;
        o.circleRippleVisible = false;
    }
    return o;
}

void ZuIcon::setOptions(Glyph icon, std::optional<QRgb> color, qreal size, Options options)
{
    _icon = icon;
    _color = color;
    _size = size;
    _options = applyPreset(&_color, std::move(options));
    setObjectName(_options.key);

    const bool press = _options.visible && (_options.onPressed || _options.onTap);
    ZuGestureOptions g;
    g.enable = press && _options.enabled;
    g.circleVisible = _options.circleVisible;
    g.circleRippleVisible = _options.circleRippleVisible;
    g.circleRadius = 40;
    g.overCircleEffect = false;
    if (press) {
        g.onPressed = [this] {
            const auto onPressed = _options.onPressed;
            const auto onTap = _options.onTap;
            QPointer<ZuIcon> alive(this);
            if (onPressed)
                onPressed();
            if (alive && onTap)
                onTap();
        };
        if (!_options.everyClickPresses)
            g.onDoubleTap = [] {};
        g.onTapDown = [this](const ZuPressDetails &) { setState(ZuIconEvent::press); };
    }
    _gesture->setOptions(std::move(g));
    _tooltip->setOptions(_options.tooltip, {.enabled = _options.enabled && _options.visible});

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches an icon that can be pressed; a click leaves the focus where it was.
    setFocusPolicy(_options.keyboardFocus && isPressable() ? Qt::TabFocus : Qt::NoFocus);
    rebuild();
}

bool ZuIcon::isPressable() const
{
    return _options.visible && _options.enabled && (_options.onPressed || _options.onTap);
}

void ZuIcon::press()
{
    const auto onPressed = _options.onPressed;
    const auto onTap = _options.onTap;
    QPointer<ZuIcon> alive(this);
    if (onPressed)
        onPressed();
    if (alive && onTap)
        onTap();
}

void ZuIcon::setOptions(Options options)
{
    setOptions(_icon, _color, _size, std::move(options));
}

void ZuIcon::rebuild()
{
    const bool captionShown = _options.visible && _options.textVisible && !_options.text.isEmpty();
    if (captionShown) {
        ZuTextOptions t{.margin = QMargins(),
                        .padding = QMargins(),
                        .textAlign = ZuTextAlign::center,
                        .textColor = currentTextColor(),
                        .textFontSize = 8,
                        .textMargin = _options.textMargin};
        if (!_caption) {
            _caption = new ZuText(_options.text, std::move(t), this);
            _caption->show();
        } else {
            _caption->setOptions(_options.text, std::move(t));
        }
    } else if (_caption) {
        delete _caption;
    }
    const qreal target = targetScale();
    if (target != _scale && _scaleAnimation->endValue().toReal() != target) {
        _scaleAnimation->stop();
        _scaleAnimation->setStartValue(_scale);
        _scaleAnimation->setEndValue(target);
        _scaleAnimation->setCurrentTime(0);
        kit::runAnimation(*_scaleAnimation);
    }
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

void ZuIcon::setState(ZuIconEvent state)
{
    if (_state == state)
        return;
    _state = state;
    rebuild();
}

Glyph ZuIcon::currentGlyph() const
{
    if (_state == ZuIconEvent::over && !_options.iconOver.isNull())
        return _options.iconOver;
    if (_state == ZuIconEvent::press && !_options.iconPressed.isNull())
        return _options.iconPressed;
    return _icon;
}

QRgb ZuIcon::currentColor() const
{
    const QRgb rest = _color.value_or(defaultIconColor);
    QRgb color = rest;
    if (_state == ZuIconEvent::over)
        color = _options.iconColorOver.value_or(rest);
    else if (_state == ZuIconEvent::press)
        color = _options.iconColorPressed.value_or(rest);
    if (!_options.enabled)
        color = _options.disableIconColor.value_or(atThirtyPercent(rest));
    if (_options.iconBlinking && _blinkPhase)
        color = _options.iconBlinkingColor;
    return color;
}

qreal ZuIcon::targetScale() const
{
    if (_state == ZuIconEvent::over && _options.iconSizeOver && _size > 0)
        return *_options.iconSizeOver / _size;
    return 1;
}

QRgb ZuIcon::currentTextColor() const
{
    const QRgb rest = _options.textColor.value_or(defaultTextColor);
    QRgb color = rest;
    if (_state == ZuIconEvent::over)
        color = _options.textColorOver.value_or(rest);
    else if (_state == ZuIconEvent::press)
        color = _options.textColorPressed.value_or(rest);
    if (!_options.enabled)
        color = _options.disableTextColor.value_or(atThirtyPercent(rest));
    return color;
}

void ZuIcon::setGlyphRotation(qreal degrees)
{
    _rotation = degrees;
    update();
}

void ZuIcon::blinkTick()
{
    if (!_options.enabled || !_options.visible || !_options.iconBlinking)
        return;
    _blinkPhase = !_blinkPhase;
    update();
}

QSize ZuIcon::sizeHint() const
{
    if (!_options.visible)
        return QSize(0, 0);
    const int glyph = qCeil(_size);
    QSize content(glyph, glyph);
    if (_caption) {
        const QSize c = _caption->sizeHint();
        content = QSize(std::max(content.width(), c.width()), content.height() + c.height());
    }
    if (_options.width)
        content.setWidth(qCeil(*_options.width));
    return content.grownBy(_options.padding);
}

QSize ZuIcon::minimumSizeHint() const
{
    return sizeHint();
}

QRect ZuIcon::glyphRect() const
{
    const QRect content = rect().marginsRemoved(_options.padding);
    const int glyph = qCeil(_size);
    const int captionH = _caption ? _caption->sizeHint().height() : 0;
    const int top = content.top() + (content.height() - glyph - captionH) / 2;
    return QRect(content.left() + (content.width() - glyph) / 2, top, glyph, glyph);
}

void ZuIcon::resizeEvent(QResizeEvent *)
{
    if (!_caption)
        return;
    const QRect content = rect().marginsRemoved(_options.padding);
    const QRect glyph = glyphRect();
    const QSize c = _caption->sizeHint();
    _caption->setGeometry(content.left() + (content.width() - c.width()) / 2, glyph.bottom() + 1,
                          c.width(), c.height());
}

bool ZuIcon::event(QEvent *event)
{
    if (!_gesture || !_options.visible)
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::Enter:
        if (!_hovered) {
            _hovered = true;
            const QPointF global = QCursor::pos();
            QPointer<ZuIcon> alive(this);
            if (const auto onEnter = _options.onEnter)
                onEnter({mapFromGlobal(global), global});
            if (!alive)
                return true;
            setState(ZuIconEvent::over);
        }
        break;
    case QEvent::Leave:
        if (_hovered) {
            _hovered = false;
            const QPointF global = QCursor::pos();
            QPointer<ZuIcon> alive(this);
            if (const auto onExit = _options.onExit)
                onExit({mapFromGlobal(global), global});
            if (!alive)
                return true;
            setState(ZuIconEvent::none);
        }
        break;
    default:
        break;
    }
    if (_gesture->handleEvent(event))
        return true;
    if (_options.keyboardFocus && _keys.handle(event, isPressable(), [this] { press(); }))
        return true;
    return QWidget::event(event);
}

void ZuIcon::paintEvent(QPaintEvent *)
{
    if (!_options.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_state == ZuIconEvent::over && _options.backColorOver)
        painter.fillRect(rect().marginsRemoved(_options.padding),
                         QColor::fromRgba(*_options.backColorOver));
    _gesture->paint(painter, rect());
    if (_keys.showsFocus())
        kit::paintFocusRing(painter, rect().marginsRemoved(_options.padding), iconRingRadius);

    const QRgb color = currentColor();
    const Glyph glyph = currentGlyph();
    if (qAlpha(color) == 0 || glyph.isNull())
        return;
    const QRectF box = glyphRect();
    painter.translate(box.center());
    painter.scale(_scale, _scale);
    painter.rotate(_rotation);
    painter.translate(-box.center());
    painter.setFont(IconFonts::font(glyph.family, _size));
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, glyph.text());
}
