/*
 * Lets the user pick one of several captioned values, by mouse through a sliding control or with
 * the arrow keys. rebuild() chooses the form from the item count: nothing for none, a coloured
 * caption for one, the sliding control from two on. A choice is stored in `_value`, reported, and
 * then shown by another rebuild(), so the owner may replace the options inside the callback.
 * boxRect() is the common base of the size hint, the placing of the children and the focus frame.
 */
#include "common/widgets/input/segments/SegmentsSelector.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/gfx/skiaDraw.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/kit/EnumText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QString enumText(SegmentsSelectorStyles value)
{
    return kit::enumTextFrom("SegmentsSelectorStyles", value,
                             {{SegmentsSelectorStyles::typeselection, "typeselection"}});
}

namespace {

constexpr QRgb focusedFrameColor = 0xFF448AFF;
constexpr QRgb frameColor = 0xFFB4B4B4;
constexpr QRgb captionColor = 0xFF3C3C3C;
constexpr QRgb selectedCaptionColor = 0xFFFFFFFF;
constexpr qreal captionSize = 12;
constexpr int selectedWeight = 600;
constexpr qreal boxRadius = 4;
// Around the control inside its box: one pixel at the sides, and one above and below too when
// the focus frame is drawn (the frame lies in that room).
constexpr int boxPaddingX = 1;
// Around the caption of a single item, inside its coloured box.
constexpr QMargins singlePadding{5, 2, 5, 5};
constexpr int captionMaxLines = 99;

kit::TextStyle captionStyle(bool selected)
{
    return selected ? kit::TextStyle{.color = selectedCaptionColor,
                                     .fontSize = captionSize,
                                     .fontWeight = selectedWeight}
                    : kit::TextStyle{.color = captionColor, .fontSize = captionSize};
}

// A caption in a box of the shared segment width (plus its padding), whatever its own width.
class SegmentCaption : public ZuText
{
public:
    SegmentCaption(const QString &text, Options options, int boxWidth)
        : ZuText(text, std::move(options))
        , _boxWidth(boxWidth)
    {
    }
    // The width ignores this caption's own text, so short and long captions get equal boxes; only
    // the height follows the text.
    QSize sizeHint() const override { return QSize(_boxWidth, ZuText::sizeHint().height()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int _boxWidth;
};

// Both event() and keyPressEvent() ask this, so a key listed here is kept from the window's
// shortcuts and from the parent widgets, yet changes nothing.
bool isConsumedWithoutEffect(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

SegmentsSelector::SegmentsSelector(Items items, ChangedCallback onChanged,
                                   std::function<void(bool)> onFocusedChange, QVariant value,
                                   Options options, QWidget *parent)
    : QWidget(parent)
{
    // Tab reaches the selector; a click focuses it through its own handling.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOptions(std::move(items), std::move(onChanged), std::move(onFocusedChange), std::move(value),
               options);
}

SegmentsSelector::~SegmentsSelector() = default;

void SegmentsSelector::setOptions(Items items, ChangedCallback onChanged,
                                  std::function<void(bool)> onFocusedChange, QVariant value,
                                  Options options)
{
    _items = std::move(items);
    _onChanged = std::move(onChanged);
    _onFocusedChange = std::move(onFocusedChange);
    _value = std::move(value);
    _options = options;
    rebuild();
}

ZuSlidingSegmentedControl *SegmentsSelector::slidingControl() const
{
    return _control;
}

// An invalid variant stands for "no item matches", and rebuild() then marks no segment as
// selected.
QVariant SegmentsSelector::groupValue() const
{
    const int index = tabIndex();
    return index < 0 ? QVariant() : _items[index].value;
}

// Looks the value up anew each time, so it follows any change of the items. Of items with equal
// values the first one wins; -1 means that none matches.
int SegmentsSelector::tabIndex() const
{
    for (int i = 0; i < static_cast<int>(_items.size()); ++i)
        if (_items[i].value == _value)
            return i;
    return -1;
}

QRgb SegmentsSelector::getThumbColor() const
{
    const int index = tabIndex();
    return index < 0 ? 0xFF448AFF : _items[index].thumbColor;
}

// Measures each caption in both styles, since the selected one is bolder; otherwise the segments
// could change width with the selection. A widest caption of 41.3 gives 42.3, which the captions
// round up to 43 before adding their side paddings.
void SegmentsSelector::measureSegmentWidth()
{
    qreal widest = 0;
    for (const ZuSegmentsSelectorItem &item : _items)
        for (bool selected : {false, true})
            widest = std::max(
                widest,
                gfxUtils::textSize(item.text, captionStyle(selected), captionMaxLines).width());
    _segmentWidth = widest + 1;
}

// The caption is made without a parent; rebuild() hands it to the sliding control among its
// children.
ZuText *SegmentsSelector::tab(const ZuSegmentsSelectorItem &item, bool selected) const
{
    const kit::TextStyle style = captionStyle(selected);
    ZuText::Options options{.maxLines = captionMaxLines,
                            .multiLines = true,
                            .padding = segmentPadding,
                            .textAlign = ZuTextAlign::center,
                            .textColor = style.color,
                            .textFontSize = style.fontSize,
                            .textFontWeight = style.fontWeight,
                            .textShadow = selected,
                            .textShadowBlurRadius = 1,
                            .textShadowOffset = QPointF(1, 1)};
    const int width =
        static_cast<int>(std::ceil(_segmentWidth)) + segmentPadding.left() + segmentPadding.right();
    return new SegmentCaption(item.text, std::move(options), width);
}

void SegmentsSelector::rebuild()
{
    measureSegmentWidth();
    const int count = static_cast<int>(_items.size());
    // This may run inside a callback of the control itself, when the owner sets fewer items in
    // answer to a change. Hence deleteLater() instead of a direct delete, and hide() so that the
    // old control vanishes at once. The pointer is cleared because boxRect() and placeChildren()
    // go by it.
    if (count < 2 && _control) {
        _control->hide();
        _control->deleteLater();
        _control = nullptr;
    }
    if (count != 1 && _single) {
        _single->hide();
        _single->deleteLater();
        _single = nullptr;
    }

    if (count >= 2) {
        ZuSlidingSegmentedControl::Children children;
        const QVariant selected = groupValue();
        for (const ZuSegmentsSelectorItem &item : _items)
            children.push_back(
                {item.value, tab(item, selected.isValid() && item.value == selected)});
        auto onTap = [this] { setFocusState(true); };
        // The new value is stored first, so that tabIndex() gives its position for the report. The
        // callback is copied because it may call setOptions(), and the guard is needed because it
        // may delete the selector. The closing rebuild shows whatever value the callback left in
        // place.
        auto onValueChanged = [this](const QVariant &value) {
            _value = value;
            QPointer<SegmentsSelector> alive(this);
            if (const auto onChanged = _onChanged)
                onChanged(value, tabIndex());
            if (alive)
                rebuild();
        };
        if (_control) {
            _control->setOptions(backgroundColor, std::move(children), selected, std::move(onTap),
                                 std::move(onValueChanged), getThumbColor());
        } else {
            _control = new ZuSlidingSegmentedControl(backgroundColor, std::move(children), selected,
                                                     std::move(onTap), std::move(onValueChanged),
                                                     getThumbColor(), this);
            // The selector holds the focus and handles the keys itself, so the control must not
            // take them.
            _control->setFocusPolicy(Qt::NoFocus);
            _control->show();
        }
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }

    if (count == 1) {
        const kit::TextStyle style = captionStyle(true);
        ZuText::Options options{.maxLines = captionMaxLines,
                                .multiLines = true,
                                .padding = singlePadding,
                                .textAlign = ZuTextAlign::center,
                                .textColor = style.color,
                                .textFontSize = style.fontSize,
                                .textFontWeight = style.fontWeight,
                                .textShadow = true,
                                .textShadowBlurRadius = 1,
                                .textShadowOffset = QPointF(1, 1)};
        // The single caption is made anew on each rebuild, with the width just measured.
        delete _single;
        const int width = static_cast<int>(std::ceil(_segmentWidth)) + singlePadding.left() +
                          singlePadding.right();
        _single = new SegmentCaption(_items.front().text, std::move(options), width);
        _single->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        _single->show();
    }

    updateGeometry();
    // Placed by hand as well, because no resize event comes when the new options leave the
    // widget's size unchanged.
    placeChildren();
    update();
}

// The box around the control, or around the single caption with its segment padding, moved in by
// the outer padding. A control of 120 by 28 gives 122 by 30 with the focus frame and 122 by 28
// without it. Without items the result is a null rectangle, which sizeHint() and paintEvent()
// check for.
QRect SegmentsSelector::boxRect() const
{
    QSize inner(0, 0);
    if (_control)
        inner = _control->sizeHint();
    else if (_single)
        inner = _single->sizeHint().grownBy(segmentPadding);
    else
        return QRect();
    return QRect(QPoint(outerPadding.left(), outerPadding.top()),
                 QSize(inner.width() + 2 * boxPaddingX, inner.height() + 2 * boxPaddingY()));
}

int SegmentsSelector::boxPaddingY() const
{
    return _options.focusFrame ? 1 : 0;
}

void SegmentsSelector::placeChildren()
{
    const QRect box = boxRect();
    if (_control)
        _control->setGeometry(
            box.adjusted(boxPaddingX, boxPaddingY(), -boxPaddingX, -boxPaddingY()));
    if (_single)
        _single->setGeometry(
            QRect(box.topLeft() + QPoint(boxPaddingX, boxPaddingY()), _single->sizeHint())
                .translated(segmentPadding.left(), segmentPadding.top()));
}

QSize SegmentsSelector::sizeHint() const
{
    const QRect box = boxRect();
    if (box.isNull())
        return QSize(0, 0);
    return box.size().grownBy(outerPadding);
}

void SegmentsSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void SegmentsSelector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The selector takes the focus when first shown and nothing else in its window has it.
    if (!std::exchange(_shownOnce, true) && !window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void SegmentsSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The coloured box is painted here, behind the caption, which is a child widget and so draws
    // on top of it.
    if (_single) {
        QPainterPath path;
        path.addRoundedRect(QRectF(_single->geometry()), boxRadius, boxRadius);
        painter.fillPath(path, QColor::fromRgba(_items.front().thumbColor));
    }
    // The frame follows `_focus`, not Qt's own focus state. Moving it in by half a pixel puts the
    // line of width 1 on whole pixels.
    if (_options.focusFrame && !boxRect().isNull()) {
        painter.setPen(QPen(QColor::fromRgba(_focus ? focusedFrameColor : frameColor), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius,
                                boxRadius);
    }
}

// --- Focus and keys ----------------------------------------------------------------------------

void SegmentsSelector::setFocusState(bool value)
{
    // The state is set before the focus request so that the focus-in it causes finds it on.
    _focus = value;
    // Turning the state off does not give up Qt's focus; in the Tab case the event handling that
    // follows moves it on.
    if (value)
        setFocus(Qt::OtherFocusReason);
    update();
    // This comes last because the callback may delete the selector. It runs on each call, even
    // when the state was already the same.
    if (const auto onFocusedChange = _onFocusedChange)
        onFocusedChange(_focus);
}

void SegmentsSelector::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // When setFocusState() asked for the focus, the state is already on and this does nothing, so
    // the listener is not told twice.
    if (!_focus && hasFocus())
        setFocusState(true);
}

bool SegmentsSelector::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the selector takes must not trigger the window's shortcuts first.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isConsumedWithoutEffect(key->key()) || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught here because QWidget::event() uses it to move the focus before
        // keyPressEvent() would see it. With Ctrl or Alt held the state is left alone.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QPointer<SegmentsSelector> alive(this);
            setFocusState(false);
            // The focus callback may have deleted the selector, and then the base class must not
            // be called on it.
            if (!alive)
                return true;
        }
    }
    return QWidget::event(event);
}

void SegmentsSelector::keyPressEvent(QKeyEvent *event)
{
    // With fewer than two items the arrows are still accepted but select nothing.
    const bool changeable = _items.size() >= 2;
    switch (event->key()) {
    case Qt::Key_Left:
        if (changeable)
            selectPriorTab();
        event->accept();
        return;
    case Qt::Key_Right:
        if (changeable)
            selectNextTab();
        event->accept();
        return;
    default:
        if (isConsumedWithoutEffect(event->key())) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
}

void SegmentsSelector::mousePressEvent(QMouseEvent *event)
{
    // The base class would ignore the press and pass it to the parent. Accepting it makes the
    // release come here, where the click is completed if the mouse is still inside.
    if (_items.size() >= 2 && event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void SegmentsSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (_items.size() >= 2 && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        setFocusState(true);
    else
        QWidget::mouseReleaseEvent(event);
}

// Needs a valid index, which the two callers below ensure by wrapping around. It keeps the same
// order as a change in the sliding control: store, report through a copy, then rebuild if the
// selector still exists.
void SegmentsSelector::selectIndex(int index)
{
    _value = _items[index].value;
    QPointer<SegmentsSelector> alive(this);
    if (const auto onChanged = _onChanged)
        onChanged(_value, index);
    if (alive)
        rebuild();
}

void SegmentsSelector::selectNextTab()
{
    const int count = static_cast<int>(_items.size());
    const int index = tabIndex();
    // Wraps at the end: with three items, index 2 goes to 0. Without a selection the index is -1,
    // so the first item is chosen.
    selectIndex(index + 1 >= count ? 0 : index + 1);
}

void SegmentsSelector::selectPriorTab()
{
    const int count = static_cast<int>(_items.size());
    const int index = tabIndex();
    // Wraps at the start: index 0 goes to the last item, and so does -1 when nothing is selected.
    selectIndex(index - 1 < 0 ? count - 1 : index - 1);
}
