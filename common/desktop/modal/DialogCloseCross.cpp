/*
 * Wraps an icon in a rotation widget and keeps both in step with the pointer. The icon reports
 * enter, exit and press; setHovered turns these into a change of the rotation's direction, and a
 * press also runs the owner's callback. Visibility is fixed at construction.
 */
#include "common/desktop/modal/DialogCloseCross.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/kit/Glyphs.h"

#include <QPointer>

namespace {
ZuAnimatedRotation::Options turnCurves()
{
    // The elastic curve swings past its end value before settling, so only the turn on hover
    // bounces; the way back uses the standard easing.
    QEasingCurve elasticOut(QEasingCurve::OutElastic);
    elasticOut.setAmplitude(1.0);
    elasticOut.setPeriod(0.4);
    return {.forwardCurves = elasticOut, .reverseCurves = ZuAnimatedRotation::standardEasing()};
}
} // namespace

DialogCloseCross::DialogCloseCross(bool visible, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
    , _visible(visible)
    , _onPressed(std::move(onPressed))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size under the pointer equals the rest size, so hovering changes colour and angle only.
    _icon = new ZuIcon(Glyphs::clear, restColor, iconSize,
                       {.iconColorOver = hoverColor,
                        .iconColorPressed = hoverColor,
                        .iconSizeOver = static_cast<qreal>(iconSize),
                        .keyboardFocus = true,
                        .onEnter = [this](const ZuPointerEvent &) { setHovered(true); },
                        .onExit = [this](const ZuPointerEvent &) { setHovered(false); },
                        .onPressed =
                            [this] {
                                QPointer<DialogCloseCross> alive(this);
                                // Ends the hover before the callback runs, so the cross already
                                // turns back whatever the callback does.
                                setHovered(false);
                                if (const auto callback = _onPressed; alive && callback)
                                    callback();
                            },
                        .tooltip = QStringLiteral("Fermer")});
    _rotation = new ZuAnimatedRotation(_icon, 2000, false, 90, turnCurves(), this);
    _rotation->setVisible(_visible);
    // A hidden cross also lets mouse events through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !_visible);
    if (_visible)
        resize(_rotation->sizeHint());
    else
        resize(0, 0);
}

QSize DialogCloseCross::sizeHint() const
{
    return _visible ? _rotation->sizeHint() : QSize(0, 0);
}

void DialogCloseCross::setHovered(bool hovered)
{
    // Repeated reports of the same state must not set the rotation's options again; a press
    // followed by an exit reports false twice.
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    _rotation->setOptions(2000, _hovered, 90, turnCurves());
    update();
}

void DialogCloseCross::resizeEvent(QResizeEvent *)
{
    _rotation->setGeometry(rect());
}
