/*
 * Draws action buttons and lines them up with separators. A press reaches a button through its
 * gesture object or its key handler, and both paths call the button's onPressed with its result.
 * The row installs that callback on each button and relays the result to its own onPressed, which
 * the owner sets. Measuring and painting share one caption block, so the size hint matches what is
 * drawn.
 */
#include "common/desktop/modal/ModalButtonRow.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {
// A key held down on the button; the ring's corners.
constexpr QRgb keyDownFill = 0x1F448AFF;
constexpr qreal buttonRingRadius = 4;

gfx::TextBlock buttonCaptionBlock(const QString &caption, bool enabled)
{
    return gfx::TextBlock{
        .text = caption,
        .style = {.color = enabled ? ModalButton::captionColor : ModalButton::disabledCaptionColor,
                  .fontSize = 14,
                  .fontWeight = 500},
        .align = Qt::AlignHCenter,
        .overflow = gfx::Overflow::fade};
}
} // namespace

ModalButton::ModalButton(ModalActionButton button, ModalButtonLook look, QWidget *parent)
    : QWidget(parent)
    , _button(button)
    , _look(look)
    , _caption(button.caption())
{
    KitAccessibility::install();
    setFocusPolicy(_look.clickFocus ? Qt::StrongFocus : Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _gesture = new GestureCore(this);
    _gesture->setOptions({
        .circleVisible = false,
        .circleRippleVisible = true,
        .circleRadius = static_cast<qreal>(_look.width),
        .centerEffect = false,
        .onTapDown =
            [this](const ZuPressDetails &) {
                // A disabled button or one without a handler swallows the press.
                if (!_enabled || !onPressed)
                    return;
                // A copy is called because the handler may replace onPressed or delete the button
                // while it runs.
                const auto callback = onPressed;
                callback(_button.result);
            },
        // Right clicks are taken and do nothing.
        .onRightClick = [](const ZuPressDetails &) {},
    });
}

// This is the button's own flag, not QWidget's enabled state, so a disabled button still receives
// events. The tap handler checks the flag and the key handler is given it.
void ModalButton::setButtonEnabled(bool enabled)
{
    _enabled = enabled;
    update();
}

QSize ModalButton::sizeHint() const
{
    if (_look.height)
        return {_look.width, *_look.height};
    // The text scale must be in force while the caption is measured, as it is in paintEvent, or
    // the text would not fit the hint.
    const kit::ScopedTextScale scale(this);
    const QSizeF caption = buttonCaptionBlock(_caption, _enabled).naturalSize();
    // Rounded up so that no fraction of a line is cut: a caption 16.4 high with insets of 5 and 5
    // gives 17 + 10 = 27.
    return {_look.width, static_cast<int>(std::ceil(caption.height())) + _look.insets.top() +
                             _look.insets.bottom()};
}

bool ModalButton::event(QEvent *event)
{
    // The gesture sees each event first, then the keys, and QWidget gets only what neither
    // consumed. The pointer is null until the constructor has created the gesture.
    if (_gesture && _gesture->handleEvent(event))
        return true;
    if (_keys.handle(event, _enabled, [this] {
            if (const auto callback = onPressed)
                callback(_button.result);
        }))
        return true;
    return QWidget::event(event);
}

void ModalButton::paintEvent(QPaintEvent *)
{
    const kit::ScopedTextScale scale(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    // Painting goes from back to front: key fill, ripple, caption, focus ring.
    if (_keys.isDown())
        painter.fillRect(rect(), QColor::fromRgba(keyDownFill));
    _gesture->paint(painter, rect());
    const QRect area = rect().marginsRemoved(_look.insets);
    const gfx::TextBlock block = buttonCaptionBlock(_caption, _enabled);
    // Centres the caption inside the insets: for a button 40 high with insets of 5 the area is 30,
    // so a caption 16 high starts at 5 + 7 = 12.
    const qreal h = block.sizeForWidth(area.width()).height();
    block.paint(painter,
                QRectF(area.left(), area.top() + (area.height() - h) / 2, area.width(), h));
    if (_keys.showsFocus())
        kit::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), buttonRingRadius);
}

ModalButtonSeparator::ModalButtonSeparator(QRgb color, QWidget *parent)
    : QWidget(parent)
    , _color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(1);
}

void ModalButtonSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A row 40 high gets a line from 5 to 35; at 10 or less the length is held at 0 and nothing is
    // drawn.
    painter.fillRect(QRect(0, 5, 1, std::max(0, height() - 10)), QColor::fromRgba(_color));
}

ModalButtonRow::ModalButtonRow(ModalDialogActionButtons set, ModalButtonLook look, QWidget *parent)
    : QWidget(parent)
    , _set(set)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // For okcancel this yields separator, cancel, separator, ok: four items but two buttons, and a
    // width of 2 × (1 + 100) = 202 with the default look.
    for (const ModalActionButton &definition : modalButtonsOf(set)) {
        auto *separator = new ModalButtonSeparator(look.separatorColor, this);
        auto *button = new ModalButton(definition, look, this);
        // The row's onPressed is read at the moment of the press, so the owner may set or change
        // it after construction.
        button->onPressed = [this](ModalDialogActionResults result) {
            if (const auto callback = onPressed)
                callback(result);
        };
        layout->addWidget(separator);
        layout->addWidget(button);
        _items << separator << button;
        _buttons << button;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Returns null when the set has no such button, for example ok in a yesno row, so callers must
// check.
ModalButton *ModalButtonRow::button(ModalDialogActionResults result) const
{
    for (ModalButton *b : _buttons) {
        if (b->result() == result)
            return b;
    }
    return nullptr;
}
