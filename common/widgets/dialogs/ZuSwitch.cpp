/*
 * Keeps an on/off value, flips it on a left click or a key press, and paints a track and thumb
 * from it. User input ends in toggle(), which stores the new value and then reports it, while
 * setValue() on its own reports nothing. The value and the colours change at once; only the
 * thumb's position follows gradually, driven by the slide animation.
 */
#include "common/widgets/dialogs/ZuSwitch.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/KitTime.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr qreal trackWidth = 34;
constexpr qreal trackHeight = 14;
constexpr qreal thumbRadius = 10;
} // namespace

ZuSwitch::ZuSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _value(value)
    , _position(value ? 1 : 0)
    , _onChanged(std::move(onChanged))
{
    KitAccessibility::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _slide = new QVariantAnimation(this);
    _slide->setDuration(200);
    _slide->setStartValue(0.0);
    _slide->setEndValue(1.0);
    _slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _position = v.toReal();
        update();
    });
    // Puts the animation's clock at the end that matches the initial value, 200 ms for on and 0
    // for off, so that it agrees with _position.
    _slide->setCurrentTime(value ? _slide->duration() : 0);
}

void ZuSwitch::setValue(bool value)
{
    // Setting the value already held leaves a running slide alone.
    if (_value == value)
        return;
    _value = value;
    kit::runAnimation(*_slide, _value ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    update();
}

QRgb ZuSwitch::thumbColor() const
{
    return _value ? activeColor : inactiveThumbColor;
}

void ZuSwitch::toggle()
{
    // The value is stored before the callback runs, so the owner can put it back with setValue()
    // from inside the callback without being called again.
    setValue(!_value);
    if (const auto callback = _onChanged)
        callback(_value);
}

void ZuSwitch::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter toggle, as a click does.
    const int key = event->key();
    // Auto-repeat is ignored, so holding the key down flips the switch once.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZuSwitch::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ZuSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs both the press and the release of the left button, with the release inside the
    // widget; dragging off before letting go cancels it.
    const bool tap = _pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    _pressed = false;
    event->accept();
    if (tap)
        toggle();
}

void ZuSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF track(centre.x() - trackWidth / 2, centre.y() - trackHeight / 2, trackWidth,
                       trackHeight);
    const QColor on = QColor::fromRgba(activeColor);
    QColor trackColor = _value ? on : QColor::fromRgba(inactiveTrackColor);
    if (_value)
        trackColor.setAlpha(0x80);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);

    // The thumb's centre travels between the centres of the track's round ends: 34 - 14 = 20
    // pixels, from 7 to 27 from the left edge. With radius 10 the thumb overhangs the track by 3
    // at either end.
    const qreal travel = trackWidth - 2 * (trackHeight / 2);
    const QPointF thumbCentre(track.left() + trackHeight / 2 + travel * _position, centre.y());
    const QRectF thumb(thumbCentre - QPointF(thumbRadius, thumbRadius),
                       QSizeF(2 * thumbRadius, 2 * thumbRadius));
    gfx::paintBoxShadow(painter, thumb, thumbRadius, 0x42000000, QPointF(0, 1), 2);
    // The halo just fits the 56 pixel wide size hint: the centre lies at most 10 from the middle
    // and the radius is 18, which makes 28. It is drawn before the thumb so that the thumb covers
    // its middle.
    if (hasFocus()) {
        QColor halo = on;
        halo.setAlpha(0x1F);
        painter.setBrush(halo);
        painter.drawEllipse(thumbCentre, thumbRadius + 8, thumbRadius + 8);
    }
    painter.setBrush(QColor::fromRgba(thumbColor()));
    painter.drawEllipse(thumb);
}
