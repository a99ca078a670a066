/*
 * Paints a frame around a content row and runs the builds, focus moves, gestures and accessibility
 * texts of the controls derived from it. A request for a build posts one event, which comes back
 * through `event` and ends in the control's `build`; that hands a new look to `setFrameLook`,
 * which refreshes descriptions, height, row position and painting. Layout, painting and captions
 * read this stored look, so they agree on the last build. The field's own events arrive in `event`
 * and those of watched children in `eventFilter`; both keep the Backtab flag and the double click
 * stamp up to date.
 */
#include "common/widgets/input/field/DecoratedField.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/gesture/GestureCore.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/input/field/FocusRelay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

DecoratedField::DecoratedField(vellInputDecoration::Args decoration, QWidget *parent)
    : QWidget(parent)
    , _decoration(std::move(decoration))
{
    KitAccessibility::install();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    _row = new QWidget(this);
    auto *layout = new QHBoxLayout(_row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _gesture = new GestureCore(this);
    ZuGestureOptions none;
    none.circleVisible = false;
    none.circleRippleVisible = false;
    none.mousePointer = false;
    _gesture->setOptions(std::move(none));
}

DecoratedField::~DecoratedField() = default;

namespace {
// Reserved once for the whole process and shared by all fields, so it can't clash with other
// registered event types.
const QEvent::Type buildEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Every double click begins with a press: one seen ends what is known of the last double click.
bool isPressOrRelease(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
}
} // namespace

void DecoratedField::rebuild()
{
    if (_buildPending)
        return;
    _buildPending = true;
    QCoreApplication::postEvent(this, new QEvent(buildEvent));
}

void DecoratedField::flushBuild()
{
    // An event still queued after an early flush finds the flag cleared and builds nothing: three
    // requests, one flush and the late event make one build.
    if (_buildPending)
        buildNow();
}

void DecoratedField::takeFocus()
{
    QPointer<DecoratedField> alive(this);
    flushBuild();
    // The build may have deleted the field, so the pointer is tested before any member is read.
    if (!alive || _relaysFocus || !isEnabled() || !isVisible())
        return;
    QWidget *target = focusTarget();
    if (target && !target->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
}

void DecoratedField::buildNow()
{
    // A build asked for from inside `build` is put off to a posted event, so the control never
    // sees its own build nested.
    if (_building) {
        rebuild();
        return;
    }
    // Cleared before the build runs, so that a request made during it posts a new event instead of
    // being taken for the one now served.
    _buildPending = false;
    QPointer<DecoratedField> alive(this);
    _building = true;
    build();
    if (alive)
        _building = false;
}

void DecoratedField::setFrameLook(FieldFrameLook look)
{
    // Stored first, because the descriptions, the height and the row position below are all worked
    // out from it.
    _look = std::move(look);
    describeParts();
    const int height = frameGeometry().height;
    // The parent layout is told only when the height differs. The initial -1 matches no real
    // height, so the first look is always announced.
    if (height != _lastHeight) {
        _lastHeight = height;
        updateGeometry();
    }
    placeRow();
    update();
}

QString DecoratedField::caption() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    const QString label = _look.decoration.labelText.value_or(QString());
    return label.isEmpty() ? _look.decoration.hintText.value_or(QString()) : label;
}

void DecoratedField::setSpokenName(const QString &name)
{
    setAccessibleName(name);
    describeParts();
}

QString DecoratedField::shownError() const
{
    return _look.decoration.hasError() ? *_look.decoration.errorText : QString();
}

QString DecoratedField::boxName(const QLineEdit *) const
{
    return caption();
}

bool DecoratedField::isOwnPart(const QWidget *part) const
{
    // A field nested in this one, and what lies in it, tell themselves.
    for (const QWidget *at = part; at && at != this; at = at->parentWidget()) {
        // The walk starts at the part itself, so a nested field is left out along with its
        // content.
        if (qobject_cast<const DecoratedField *>(at))
            return false;
    }
    return true;
}

void DecoratedField::describeParts()
{
    const QString error = shownError();
    if (accessibleDescription() != error)
        setAccessibleDescription(error);
    // The search goes through all depths, so it also finds the parts of nested fields, which the
    // next test drops. Texts are set only where they differ, so an unchanged build touches no
    // property.
    for (QWidget *part : _row->findChildren<QWidget *>()) {
        if (!isOwnPart(part))
            continue;
        auto *box = qobject_cast<QLineEdit *>(part);
        if (box) {
            const QString name = boxName(box);
            if (box->accessibleName() != name)
                box->setAccessibleName(name);
        }
        if ((box || part->focusPolicy() != Qt::NoFocus) && part->accessibleDescription() != error)
            part->setAccessibleDescription(error);
    }
}

FieldFrame::Geometry DecoratedField::frameGeometry() const
{
    return FieldFrame::layout(_look, rowHint(), width());
}

QSize DecoratedField::rowHint() const
{
    QSize hint = _row->sizeHint();
    if (!hint.isValid())
        hint = _row->minimumSizeHint();
    // An invalid size is -1 by -1; this raises it to 0 by 0, so the frame layout gets no negative
    // size.
    return hint.expandedTo(QSize(0, 0));
}

QSize DecoratedField::sizeHint() const
{
    const QSize row = rowHint();
    const int width = FieldFrame::preferredWidth(_look, row);
    // The height belongs to the preferred width, not to the current one that `frameGeometry` uses.
    return {width, FieldFrame::layout(_look, row, width).height};
}

QSize DecoratedField::minimumSizeHint() const
{
    const QSize row = _row->minimumSizeHint().expandedTo(QSize(0, 0));
    const int width = FieldFrame::preferredWidth(_look, QSize(row.width(), rowHint().height()));
    // The width may shrink towards the row's minimum but never exceeds the hint, while the height
    // stays that of the hint, so the frame isn't squeezed vertically.
    return {std::min(width, sizeHint().width()), sizeHint().height()};
}

void DecoratedField::placeRow()
{
    _row->setGeometry(frameGeometry().content);
}

void DecoratedField::syncLabel(const QString &labelText)
{
    if (_decoration.labelText != labelText)
        _decoration.labelText = labelText;
}

void DecoratedField::syncStyle(InputDecorationTypes type)
{
    if (_decoration.inputDecorationType != type) {
        // The type must be stored first, as `setDecorationType` reads it from the record.
        _decoration.inputDecorationType = type;
        _decoration.setDecorationType();
    }
}

void DecoratedField::syncLabelColor(bool enabled)
{
    if (enabled) {
        // The style is applied again because the reset also drops a colour the style gave. With
        // `desktop` the label goes from blue to disabled grey and back to blue; with `main` it
        // ends unset. Other fields the style names are rewritten too.
        if (_decoration.labelColor) {
            _decoration.labelColor.reset();
            _decoration.setDecorationType();
        }
    } else {
        _decoration.labelColor = vellInputUtils::disableTextColor;
    }
}

void DecoratedField::syncError(bool error, const QString &errorText)
{
    // A new text while the error stays on is shown at once.
    if (error)
        _decoration.errorText = errorText;
    else
        _decoration.errorText.reset();
}

void DecoratedField::setGestures(ZuGestureOptions options)
{
    // These four are forced off whatever the caller passes in.
    options.circleVisible = false;
    options.circleRippleVisible = false;
    options.overCircleEffect = false;
    options.mousePointer = false;
    _gesture->setOptions(std::move(options));
}

const ZuGestureOptions &DecoratedField::gestures() const
{
    return _gesture->options();
}

void DecoratedField::watchDoubleClicks(QWidget *child)
{
    if (child)
        child->installEventFilter(this);
}

bool isInsideFocusRelay(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (const auto *field = qobject_cast<const DecoratedField *>(w);
            field && field->relaysFocus())
            return true;
    }
    return false;
}

void DecoratedField::setRelaysFocus(bool relays)
{
    _relaysFocus = relays;
    // Neither way does the frame take the keyboard by Tab: a disabled field only shows a value,
    // which a screen reader reads with its caption, and Tab passes it by; an enabled one takes
    // the keyboard in its own boxes.
    setFocusPolicy(Qt::NoFocus);
}

void DecoratedField::handFocusOn()
{
    QWidget *focus = window()->focusWidget();
    const bool inside = focus && (focus == this || isAncestorOf(focus));
    // The flag counts only while the focus is inside; otherwise it may stem from an earlier visit,
    // and the search goes forwards.
    const bool backwards = inside && _cameByBacktab;
    // Past the last widget of this control in the chain, or before the first.
    QWidget *start = this;
    // With a chain of this field, box A, box B and then X, the start moves to box B and the search
    // begins at X. Backwards, the field itself is the start. The chain is a ring, so the search
    // ends when it is back there.
    if (!backwards) {
        for (QWidget *w = nextInFocusChain(); w != this && isAncestorOf(w);
             w = w->nextInFocusChain())
            start = w;
    }
    for (QWidget *w = backwards ? start->previousInFocusChain() : start->nextInFocusChain();
         w != start; w = backwards ? w->previousInFocusChain() : w->nextInFocusChain()) {
        if (w == this || isAncestorOf(w))
            continue;
        // Without this the focus could land in another disabled field, which would only hand it on
        // again.
        if (isInsideFocusRelay(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            !w->focusProxy()) {
            // Passing the reason on lets the receiving field know the direction of travel.
            w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    // Nowhere to go: the focus leaves this control.
    if (inside)
        focus->clearFocus();
}

bool DecoratedField::event(QEvent *event)
{
    if (event->type() == buildEvent) {
        flushBuild();
        return true;
    }
    switch (event->type()) {
    case QEvent::Enter:
        _look.hovered = true;
        update();
        break;
    case QEvent::Leave:
        _look.hovered = false;
        update();
        break;
    case QEvent::FocusIn:
        _cameByBacktab = static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason;
        break;
    case QEvent::LayoutRequest:
        // A child of the row changed its size: the frame follows.
        updateGeometry();
        placeRow();
        break;
    default:
        break;
    }
    if (isPressOrRelease(event))
        _childDoubleClick.reset();
    // A double click the child reported with stamp 5000 and then ignored arrives here with the
    // same 5000 and skips the gesture core, so the handler runs once.
    if (event->type() == QEvent::MouseButtonDblClick && _childDoubleClick &&
        *_childDoubleClick == static_cast<QMouseEvent *>(event)->timestamp())
        return QWidget::event(event);
    if (_gesture && _gesture->handleEvent(event))
        return true;
    // An event the gesture core consumes never gets this far. The focus hook runs after the base
    // class has handled the event.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::FocusIn)
        frameFocusChanged(true);
    else if (event->type() == QEvent::FocusOut)
        frameFocusChanged(false);
    return handled;
}

bool DecoratedField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        _cameByBacktab = static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason;
    if (isPressOrRelease(event))
        _childDoubleClick.reset();
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Reported once: the same click may come on to this field if the child ignores it.
        const quint64 time = static_cast<QMouseEvent *>(event)->timestamp();
        if (_childDoubleClick != time) {
            // The stamp is set before the handler runs. The handler is called through a local
            // copy, so it may replace the gesture options without destroying the function being
            // run.
            _childDoubleClick = time;
            if (const auto onDoubleTap = _gesture->options().onDoubleTap)
                onDoubleTap();
        }
    }
    // The base filter returns false, so the child still receives the event.
    return QWidget::eventFilter(watched, event);
}

void DecoratedField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FieldFrame::paint(painter, _look, frameGeometry());
}

void DecoratedField::resizeEvent(QResizeEvent *)
{
    // The content rectangle depends on the width, so the row is placed again.
    placeRow();
}
