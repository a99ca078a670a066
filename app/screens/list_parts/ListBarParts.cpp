/*
 * Builds the controls of the list screens' header and bottom bars and positions them by hand. The
 * factories return widgets set up with the shared colours and sizes, and adapt the widgets' own
 * callbacks to the simpler ones the screens pass. PlacingRow calls its owner back when the
 * geometry may have changed, and the placing helpers at the end compute positions from size hints,
 * so they suit such a callback.
 */
#include "app/screens/list_parts/ListBarParts.h"

#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QEvent>

namespace listparts {

namespace {

// The selected look is fixed when the label is made, so a change of selection needs new labels,
// not just a new current value.
ZuText *segmentLabel(const QString &text, bool selected, const SegmentLabelLook &look)
{
    return new ZuText(text, {.margin = look.margin,
                             .textColor = selected ? 0xFFFFFFFF : look.textColor,
                             .textFontSize = 12,
                             .textFontWeight = selected ? 700 : 400});
}

std::function<void(const QVariant &)> segmentValue(std::function<void(int)> onValue)
{
    return [onValue = std::move(onValue)](const QVariant &value) {
        // An invalid variant stands for no selection and is reported as 0, so a screen cannot tell
        // it from a segment whose value is 0.
        onValue(value.isValid() ? value.toInt() : 0);
    };
}

} // namespace

PlacingRow::PlacingRow(std::function<void()> place, bool followSizeHints, QWidget *parent)
    : QWidget(parent)
    , _place(std::move(place))
    , _followSizeHints(followSizeHints)
{
}

bool PlacingRow::event(QEvent *event)
{
    // Qt posts LayoutRequest to the parent when a child's size hint changes. Without this, a
    // control that grew after the last resize would keep its old geometry. The event still goes on
    // to QWidget.
    if (_followSizeHints && event->type() == QEvent::LayoutRequest && _place)
        _place();
    return QWidget::event(event);
}

void PlacingRow::resizeEvent(QResizeEvent *event)
{
    // The row already has its new size when this event arrives, so place can read width() and
    // height() directly.
    QWidget::resizeEvent(event);
    if (_place)
        _place();
}

ZuCardContainer *headerCard(QWidget *child, int height, QWidget *parent)
{
    return new ZuCardContainer({.style = zuContainerStyle::stackshadowbottom,
                                .color = barColor,
                                .height = height,
                                .margin = QMargins(),
                                .padding = QMargins(),
                                .borderRadius = 0,
                                .child = child,
                                .enableFocusGroup = false},
                               parent);
}

// Unlike headerCard, this leaves enableFocusGroup at its default; the other differences are the
// side of the shadow and nothing else.
ZuCardContainer *bottomBarCard(QWidget *child, int height, QWidget *parent)
{
    return new ZuCardContainer({.style = zuContainerStyle::stackshadowtop,
                                .color = barColor,
                                .height = height,
                                .margin = QMargins(),
                                .padding = QMargins(),
                                .borderRadius = 0,
                                .child = child},
                               parent);
}

ZuInputText *searchField(const QString &name, const QString &text,
                         std::function<void(const QString &)> onChanged, QWidget *parent)
{
    auto *field = new ZuInputText(InputDecorationTypes::roundbordersearchdesktoplist, text,
                                  std::move(onChanged),
                                  {.labelText = QStringLiteral("-"),
                                   .padding = QMargins(),
                                   .suffix = new ZuIcon(Glyphs::search, 0xFF969696, 18)},
                                  parent);
    // The label is a mere "-", which would tell a screen reader nothing about the field.
    field->setSpokenName(name);
    return field;
}

CustomModalDialogButtons *endingButtons(bool selectDialog, std::function<void()> onOk,
                                        std::function<void(ModalDialogActionResults)> onEnd,
                                        QWidget *parent)
{
    return new CustomModalDialogButtons(
        {.actionButtons =
             selectDialog ? ModalDialogActionButtons::okcancel : ModalDialogActionButtons::close,
         .onResult =
             [onOk = std::move(onOk), onEnd = std::move(onEnd)](const ModalDialogReturn &pressed) {
                 // Ok does not end the list by itself: onOk decides what follows, and onEnd is not
                 // called on this path.
                 if (pressed.result == ModalDialogActionResults::ok) {
                     onOk();
                     return;
                 }
                 // Only cancel is passed on as it is; whatever other result the buttons report is
                 // turned into close, so onEnd has two cases to handle.
                 onEnd(pressed.result == ModalDialogActionResults::cancel
                           ? ModalDialogActionResults::cancel
                           : ModalDialogActionResults::close);
             }},
        parent);
}

CustomModalDialogButtons *closeButton(std::function<void()> onClose, QWidget *parent)
{
    return new CustomModalDialogButtons(
        {.actionButtons = ModalDialogActionButtons::close,
         .onResult = [onClose = std::move(onClose)](const ModalDialogReturn &) { onClose(); }},
        parent);
}

// Makes new label widgets on each call. The segments are a span, which does not own its array, so
// the caller must keep that array alive during the call. When no segment has the value current,
// the labels are all drawn unselected.
ZuSlidingSegmentedControl::Children filterSegments(const SegmentFilter &filter, int current)
{
    ZuSlidingSegmentedControl::Children children;
    for (const FilterSegment &segment : filter.segments)
        children.push_back(
            {segment.value, segmentLabel(segment.text, segment.value == current, filter.look)});
    return children;
}

ZuSlidingSegmentedControl *segmentFilter(const SegmentFilter &filter, int current,
                                         std::function<void(int)> onValue, QWidget *parent)
{
    auto *control =
        new ZuSlidingSegmentedControl(filterBackground, filterSegments(filter, current), current,
                                      {}, segmentValue(std::move(onValue)), filterThumb, parent);
    control->setAccessibleName(filter.name);
    return control;
}

void resetSegmentFilter(ZuSlidingSegmentedControl *control, const SegmentFilter &filter,
                        int current, std::function<void(int)> onValue)
{
    // Passes the same colours, children and wrapped callback as segmentFilter, so a reset control
    // matches a new one. The accessible name is not set again: filter.name is not read here.
    control->setOptions(filterBackground, filterSegments(filter, current), current, {},
                        segmentValue(std::move(onValue)), filterThumb);
}

void placeInRow(QWidget *control, int x, int width)
{
    // The control must already have a parent, whose height is read here. In a row 50 high, a
    // control with a hint of 30 lands at y = (50 - 30) / 2 = 10.
    const int rowHeight = control->parentWidget()->height();
    const QSize hint = control->sizeHint();
    // A negative width selects the hint's width, while 0 is taken literally.
    control->setGeometry(x, (rowHeight - hint.height()) / 2, width < 0 ? hint.width() : width,
                         hint.height());
}

void placeAtRowEnd(QWidget *control)
{
    // placeInRow falls back on the same hint width, so the right edges meet: a row 800 wide and a
    // hint of 120 give x = 680. No end padding is added.
    placeInRow(control, control->parentWidget()->width() - control->sizeHint().width());
}

void centreOver(QWidget *widget, const QSize &area)
{
    const QSize hint = widget->sizeHint();
    // The position is counted from the parent's origin, so area should start there. An area of 400
    // by 300 and a hint of 100 by 40 give x = 150 and y = 130; a hint larger than the area gives
    // negative offsets and sticks out on both sides.
    widget->setGeometry((area.width() - hint.width()) / 2, (area.height() - hint.height()) / 2,
                        hint.width(), hint.height());
    // Siblings created later would otherwise be drawn over the widget.
    widget->raise();
}

} // namespace listparts
