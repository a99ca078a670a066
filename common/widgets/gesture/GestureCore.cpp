#include "common/widgets/gesture/GestureCore.h"

#include "common/widgets/gfx/gfxColor.h"
#include "common/widgets/gfx/skiaDraw.h"
#include "common/widgets/kit/EnumText.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

QString enumText(GestureEvents value)
{
    using E = GestureEvents;
    return kit::enumTextFrom(
        "GestureEvents", value,
        {{E::up, "up"}, {E::down, "down"}, {E::enter, "enter"}, {E::exit, "exit"}});
}

GestureCore::GestureCore(QWidget *host)
    : QObject(host)
    , _host(host)
{
    onRebuild = [this] { _host->update(); };
}

GestureCore::~GestureCore() = default;

void GestureCore::setOptions(ZuGestureOptions options)
{
    _options = std::move(options);
    if (_firstBuild) {
        _firstBuild = false;
        _circleRadius = _options.circleRadius;
        _hoverColor = kit::hoverColor;
        _splashColor = kit::splashColor;

        _ripple = new QVariantAnimation(this);
        _ripple->setDuration(800);
        _ripple->setStartValue(0.0);
        _ripple->setEndValue(_circleRadius);
        connect(_ripple, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _rippleRadius = v.toReal();
            rebuild();
        });
        connect(_ripple, &QVariantAnimation::finished, this, &GestureCore::resetControllers);

        _fade = new QVariantAnimation(this);
        _fade->setDuration(300);
        _fade->setStartValue(0.0);
        _fade->setEndValue(static_cast<qreal>(qAlpha(_hoverColor)));
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _fadeAlpha = v.toReal();
            rebuild();
        });

        _longPressTimer = new kit::KitTimer(this);
        _longPressTimer->setSingleShot(true);
        _longPressTimer->setInterval(kit::longPressMs);
        connect(_longPressTimer, &kit::KitTimer::timeout, this, &GestureCore::fireLongPress);

        _pendingTapTimer = new kit::KitTimer(this);
        _pendingTapTimer->setSingleShot(true);
        connect(_pendingTapTimer, &kit::KitTimer::timeout, this, &GestureCore::fireTap);
    }
    if (_options.onHover)
        _host->setMouseTracking(true);
    applyCursor();
}

void GestureCore::applyCursor()
{
    if (_options.enable && _options.mousePointer)
        _host->setCursor(Qt::PointingHandCursor);
    else
        _host->unsetCursor();
}

bool GestureCore::hasTap() const
{
    return _options.onTap || _options.onPressed || _options.onPressedPosition;
}

bool GestureCore::hasLongPress() const
{
    return _options.onLongPress || _options.onLongPressPosition;
}

void GestureCore::rebuild()
{
    if (onRebuild)
        onRebuild();
}

bool GestureCore::handleEvent(QEvent *event)
{
    if (!_options.enable) {
        _pressed = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::Enter: {
        const auto *e = static_cast<QEnterEvent *>(event);
        // Platforms may repeat an enter without a leave between: only the first counts.
        if (std::exchange(_hovered, true))
            return false;
        if (!_options.onEnter)
            return false;
        QPointer<GestureCore> alive(this);
        const auto onEnter = _options.onEnter;
        onEnter({e->position(), e->globalPosition()});
        if (alive && _options.overCircleEffect) {
            _lastEvent = GestureEvents::enter;
            rebuild();
            kit::runAnimation(*_fade);
        }
        return false;
    }
    case QEvent::Leave: {
        _longPressTimer->stop();
        if (!std::exchange(_hovered, false))
            return false;
        if (!_options.onExit)
            return false;
        const QPointF global = QCursor::pos();
        QPointer<GestureCore> alive(this);
        const auto onExit = _options.onExit;
        onExit({_host->mapFromGlobal(global), global});
        if (alive && _options.overCircleEffect) {
            _lastEvent = GestureEvents::exit;
            _fade->stop();
            _fade->setCurrentTime(0);
            _fadeAlpha = 0;
            rebuild();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (const auto onHover = _options.onHover)
            onHover({e->position(), e->globalPosition()});
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::RightButton) {
            if (!_options.onRightClick)
                return false;
            e->accept();
            const auto onRightClick = _options.onRightClick;
            onRightClick({e->position(), e->globalPosition()});
            return true;
        }
        if (e->button() != Qt::LeftButton)
            return false;
        const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
        _doubleTapped = doubleClick && _options.onDoubleTap;
        if (_doubleTapped)
            _pendingTapTimer->stop();
        QPointer<GestureCore> alive(this);
        primaryDown(e);
        if (alive && _doubleTapped && _options.onDoubleTap) {
            const auto onDoubleTap = _options.onDoubleTap;
            onDoubleTap();
        }
        if (!alive)
            return true;
        const bool takes = hasTap() || hasLongPress() || _options.onDoubleTap ||
                           _options.onTapDown || _options.behavior == HitTestBehavior::opaque;
        e->setAccepted(takes);
        return takes;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const bool wasPressed = _pressed;
        // A tap callback may delete the host (and this with it).
        QPointer<GestureCore> alive(this);
        primaryUp(e);
        return wasPressed || !alive;
    }
    default:
        return false;
    }
}

void GestureCore::primaryDown(QMouseEvent *event)
{
    _lastPressPosition = event->globalPosition();
    _pressed = true;
    _longPressFired = false;
    if (const auto onTapDown = _options.onTapDown) {
        QPointer<GestureCore> alive(this);
        onTapDown({event->position(), event->globalPosition()});
        if (!alive)
            return;
    }
    if (!_options.enable)
        return;
    if (hasLongPress() && !_doubleTapped)
        _longPressTimer->start();
    if (_options.circleVisible || _options.circleRippleVisible) {
        const QPointF corner = _host->mapToGlobal(QPointF(0, 0));
        _pressPoint = QPointF(std::abs(_lastPressPosition.x() - corner.x()),
                              std::abs(_lastPressPosition.y() - corner.y()));
        _lastEvent = GestureEvents::down;
        rebuild();
        kit::runAnimation(*_ripple);
        kit::runAnimation(*_fade);
    }
}

void GestureCore::primaryUp(QMouseEvent *event)
{
    _longPressTimer->stop();
    const bool wasPressed = _pressed;
    _pressed = false;
    if (!_options.enable)
        return;
    if (_options.circleVisible || _options.circleRippleVisible) {
        _lastEvent = GestureEvents::up;
        rebuild();
        if (_rippleRadius >= _circleRadius)
            resetControllers();
    }
    const bool inside = _host->rect().contains(event->position().toPoint());
    if (!wasPressed || !inside || _longPressFired || _doubleTapped || !hasTap())
        return;
    if (_options.onDoubleTap) {
        // A second click may still make this a double tap: the tap waits for it.
        _pendingTapTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return;
    }
    fireTap();
}

void GestureCore::fireTap()
{
    if (!_options.enable)
        return;
    QPointer<GestureCore> alive(this);
    // Copies: a callback may replace the options (or delete the host).
    const auto onTap = _options.onTap;
    const auto onPressed = _options.onPressed;
    const auto onPressedPosition = _options.onPressedPosition;
    const QPointF position = _lastPressPosition;
    if (onTap)
        onTap();
    if (alive && onPressed)
        onPressed();
    if (alive && onPressedPosition)
        onPressedPosition(position);
}

void GestureCore::fireLongPress()
{
    if (!_options.enable || !_pressed)
        return;
    _longPressFired = true;
    QPointer<GestureCore> alive(this);
    const auto onLongPress = _options.onLongPress;
    const auto onLongPressPosition = _options.onLongPressPosition;
    if (onLongPress)
        onLongPress();
    if (alive && onLongPressPosition)
        onLongPressPosition(_lastPressPosition);
}

void GestureCore::resetControllers()
{
    _ripple->stop();
    _fade->stop();
    _ripple->setCurrentTime(0);
    _fade->setCurrentTime(0);
    _rippleRadius = 0;
    _fadeAlpha = 0;
    rebuild();
}

void GestureCore::paint(QPainter &painter, const QRectF &area) const
{
    if (!_options.enable)
        return;
    const QPointF center = _options.centerEffect ? area.center() : area.topLeft() + _pressPoint;
    if (_options.circleVisible)
        skiaDraw::circle(painter, center,
                         gfxColor::changeAlpha(_hoverColor, static_cast<int>(_fadeAlpha)),
                         _circleRadius);
    if (_options.circleRippleVisible)
        skiaDraw::circle(painter, center, _splashColor, _rippleRadius);
}
