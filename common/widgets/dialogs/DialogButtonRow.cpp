/*
 * Turns a dialog's button set into button definitions, and implements the widget that shows one of
 * them. The widget keeps its caption and enabled state apart from its definition, so the owning
 * dialog can rewrite both as its validation count changes. Pointer and key input end in the same
 * onTapped callback, whatever the enabled state, which here changes only the caption's colour.
 * Measuring and painting share one caption block, so the size asked for matches the text drawn.
 */
#include "common/widgets/dialogs/DialogButtonRow.h"

#include "common/desktop/modal/ModalButtonSets.h"
#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// Equal to the radius ZuDialogButtons uses for its outline and mask; if only one changed, the fill
// and ripple would no longer follow the dialog's corners.
constexpr qreal cornerRadius = 14;
// A key held down on the button; the ring's corners (inside the dialog's rounded ones).
constexpr QRgb dialogButtonKeyDownFill = 0x1F448AFF;
constexpr qreal dialogButtonRingRadius = 6;
// The room round a caption: its ring and ripple keep clear of the text.
constexpr int dialogButtonPaddingX = 16;
constexpr int dialogButtonPaddingY = 8;
constexpr int dialogButtonMinHeight = 40;

// The message dialogs share the frames' captions and results; their sets lack `cancel` alone.
ModalDialogActionButtons modalSetOf(dialogButtons set)
{
    // Position 3 is skipped, as the message sets have no `cancel` alone: ok stays 2, okcancel goes
    // from 3 to 4, validatebackcancel from 15 to 16. A value inserted in either enumeration breaks
    // this mapping.
    const int position = static_cast<int>(set);
    return static_cast<ModalDialogActionButtons>(position < 3 ? position : position + 1);
}
} // namespace

QList<DialogButtonDefinition> dialogButtonsOf(dialogButtons set)
{
    // For yesno the last button gets both flags; for renewcancel it is validating but has no
    // counter; for close, a set of one, it has neither.
    const QList<ModalActionButton> buttons = modalButtonsOf(modalSetOf(set));
    // The sets whose rightmost button never shows the counter.
    const bool noCounter = set == dialogButtons::close || set == dialogButtons::addclose ||
                           set == dialogButtons::renewcancel || set == dialogButtons::backcancel;
    QList<DialogButtonDefinition> definitions;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool rightmost = i == buttons.size() - 1;
        definitions << DialogButtonDefinition{.result = buttons[i].result,
                                              .caption = buttons[i].caption(),
                                              .counter = rightmost && !noCounter,
                                              .validating = rightmost && buttons.size() > 1};
    }
    return definitions;
}

DialogButton::DialogButton(const DialogButtonDefinition &definition, bool roundBottomLeft,
                           bool roundBottomRight, QWidget *parent)
    : QWidget(parent)
    , _definition(definition)
    , _caption(definition.caption)
    , _roundLeft(roundBottomLeft)
    , _roundRight(roundBottomRight)
{
    KitAccessibility::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab reaches it; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The pointer is null until this line, which is why event() tests it first.
    _gesture = new GestureCore(this);
    _gesture->setOptions({.circleVisible = false,
                          .circleRippleVisible = true,
                          .circleRadius = 200,
                          .centerEffect = false,
                          .onTap = [this] {
                              // The local copy keeps the function alive while it runs, even if the
                              // call replaces or clears onTapped.
                              if (const auto callback = onTapped)
                                  callback();
                          }});
}

gfx::TextBlock DialogButton::captionBlock() const
{
    return {.text = _caption,
            .style = {.color = captionColor(), .fontSize = 14, .fontWeight = 500},
            .align = Qt::AlignHCenter,
            .overflow = gfx::Overflow::fade};
}

QSize DialogButton::sizeHint() const
{
    const kit::ScopedTextScale scale(this);
    const QSizeF text = captionBlock().naturalSize();
    // Rounded up so that a fraction of a pixel does not cut the text. A text 17 high gives 17 + 16
    // = 33, raised to 40; one 30 high gives 46.
    return {static_cast<int>(std::ceil(text.width())) + 2 * dialogButtonPaddingX,
            std::max(dialogButtonMinHeight,
                     static_cast<int>(std::ceil(text.height())) + 2 * dialogButtonPaddingY)};
}

void DialogButton::setCaption(const QString &caption)
{
    // The dialog sets each caption again at every rebuild; an unchanged one costs no new layout.
    if (_caption == caption)
        return;
    _caption = caption;
    // The width hint follows the caption, so going from "Oui(1)" to "Oui" has to reach the layout.
    updateGeometry();
    update();
}

void DialogButton::setButtonEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Only the colour depends on this state, so a repaint is enough.
    update();
}

bool DialogButton::event(QEvent *event)
{
    // The gesture sees the event first; what it consumes reaches neither the keyboard handling nor
    // QWidget.
    if (_gesture && _gesture->handleEvent(event))
        return true;
    // Enabled or not, as a tap: the dialog decides.
    if (_keys.handle(event, true, [this] {
            if (const auto callback = onTapped)
                callback();
        }))
        return true;
    return QWidget::event(event);
}

void DialogButton::paintEvent(QPaintEvent *)
{
    const kit::ScopedTextScale scale(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ripple keeps to the dialog's rounded bottom corners.
    const QRectF box(rect());
    const qreal r = cornerRadius;
    QPainterPath shape;
    // The outline runs clockwise from the top left, so both arcs sweep by -90 degrees.
    shape.moveTo(box.topLeft());
    shape.lineTo(box.topRight());
    if (_roundRight) {
        shape.lineTo(box.right(), box.bottom() - r);
        // For a box 120 by 40, the line stops at (120, 26) and the arc, in the square (92, 12, 28,
        // 28), ends at (106, 40).
        shape.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    } else {
        shape.lineTo(box.bottomRight());
    }
    if (_roundLeft) {
        shape.lineTo(box.left() + r, box.bottom());
        shape.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    } else {
        shape.lineTo(box.bottomLeft());
    }
    shape.closeSubpath();
    // The clip holds for all that follows, the caption and focus ring included.
    painter.setClipPath(shape);
    if (_keys.isDown())
        painter.fillPath(shape, QColor::fromRgba(dialogButtonKeyDownFill));
    _gesture->paint(painter, box);

    const gfx::TextBlock caption = captionBlock();
    // Centred by the height the text takes at this width: 17 in a button 40 high starts at 11.5.
    const qreal h = caption.sizeForWidth(width()).height();
    caption.paint(painter, QRectF(0, (height() - h) / 2, width(), h));
    if (_keys.showsFocus())
        kit::paintFocusRing(painter, box.adjusted(4, 4, -4, -4), dialogButtonRingRadius);
}
