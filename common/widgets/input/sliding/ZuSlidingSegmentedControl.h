#pragma once

#include "common/widgets/kit/KeyboardPress.h"

#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QVariantAnimation;
namespace kit {
class KitTimer;
}

// One segment of the sliding segmented control: the value it stands for and its content.
struct ZuSlidingSegment
{
    QVariant value;
    QWidget *content = nullptr; // owned by the control once given
};

// A row of two or more segments on a rounded background, with a raised thumb behind the
// selected segment that slides to a new selection with a spring. A click selects the segment
// under the pointer; pressing on the thumb and dragging moves it; pressing on another segment
// and sliding selects, on release, the segment then under the pointer.
//
// The control never changes its selection by itself: it reports the chosen value through
// `onValueChanged` and moves the thumb when the owner passes that value back as `groupValue`.
// `onTap` follows every click that is not part of a thumb drag (a click on the selected
// segment reports nothing). Contents are painted by the control (they never show as child
// widgets and take no pointer input); the control owns them. Values compare by equality.
// Assistive tools see each segment as a button (SlidingSegmentsAccessible).
//
// Keyboard: the control is one Tab stop. Its keyboard segment (the selected one when the focus
// comes) shows a ring while the control holds the focus; Left and Right move it, Space or
// Enter press it as a click does.
class ZuSlidingSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    using Children = std::vector<ZuSlidingSegment>;

    static constexpr qreal thumbRadius = 4;
    static constexpr qreal backgroundRadius = 4;
    static constexpr qreal pressedThumbScale = 0.95;

    ZuSlidingSegmentedControl(QRgb backgroundColor, Children children, QVariant groupValue,
                              std::function<void()> onTap,
                              std::function<void(const QVariant &)> onValueChanged, QRgb thumbColor,
                              QWidget *parent = nullptr);
    ~ZuSlidingSegmentedControl() override;

    // The owner's rebuild. Contents no longer given are deleted; a new `groupValue` slides the
    // thumb from where it is, unless the user is dragging the thumb.
    void setOptions(QRgb backgroundColor, Children children, QVariant groupValue,
                    std::function<void()> onTap,
                    std::function<void(const QVariant &)> onValueChanged, QRgb thumbColor);

    QVariant groupValue() const { return _groupValue; }
    QRgb backgroundColor() const { return _backgroundColor; }
    QRgb thumbColor() const { return _thumbColor; }
    int count() const;
    QList<QVariant> values() const;
    // The content shown for `value`; null when the value is not a segment.
    QWidget *content(const QVariant &value) const;
    // The text of a segment for assistive tools: its caption (a ZuText content), else the
    // content's accessible name.
    QString segmentLabel(const QVariant &value) const;
    // A segment's press from an assistive tool: `onValueChanged` with its value, selected or
    // not.
    void pressSegment(const QVariant &value);

    // Gesture and animation state, for owners and checks.
    QVariant highlightedValue() const { return _highlighted; }
    // The segment Space or Enter would press; invalid before the control first had the focus.
    QVariant keyboardValue() const { return _keyboardValue; }
    QVariant pressedValue() const { return _pressed; }
    // Position of the highlighted segment in display order; -1 when none.
    int highlightedIndex() const;
    qreal thumbScale() const { return _thumbScale; }
    // The thumb as last painted (unscaled); empty before the first paint or with no thumb.
    std::optional<QRectF> currentThumbRect() const { return _currentThumbRect; }
    QVariantAnimation *thumbController() const { return _thumbController; }

    // Layout: the shared segment width and height, the row (drawn from the top left corner)
    // and a segment's rectangle by its value (empty when the value is not a segment).
    qreal segmentWidth() const { return _segmentWidth; }
    qreal segmentHeight() const { return _segmentHeight; }
    QRectF rowRect() const;
    QRectF segmentRect(const QVariant &value) const;
    // Separator opacity by position (1 is the separator before the second segment).
    qreal separatorOpacity(int position) const;
    qreal contentOpacity(const QVariant &value) const;
    qreal contentScale(const QVariant &value) const;
    // The value owning `x` (control coordinates); the rule of equal shares.
    QVariant segmentForXPosition(qreal x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Segment;
    struct Separator;
    enum class Gesture { none, possible, dragging };

    void adoptChildren(Children children);
    void relayout();
    qreal widestContent() const;
    qreal contentHeightAt(const Segment &segment, qreal width) const;
    bool rightToLeft() const;
    // Display order: children order, reversed in right-to-left direction.
    std::vector<int> displayOrder() const;
    int indexOfValue(const QVariant &value) const;
    // Tells assistive tools that these segments (by position) changed their checked state.
    void notifyCheckedChange(std::initializer_list<int> positions);

    // Gestures.
    void onDown(QPointF position);
    void onUpdate(QPointF position);
    void onEnd();
    void onCancel();
    void onTapUp(QPointF position);
    void acceptDrag();
    void onHighlightChangedByGesture(const QVariant &value);
    void onPressedChangedByGesture(const QVariant &value);
    void playThumbScaleAnimation(bool expanding);
    void runThumbSlide();
    void syncSegmentAnimations();

    // Keys (ZuSlidingSegmentedControlKeys.cpp).
    bool keyEvent(QEvent *event);
    void moveKeyboardSegment(int step);
    void pressKeyboardSegment();
    void paintKeyboardRing(QPainter &painter) const;

    // Painting.
    QRectF thumbRectForPaint();
    void paintThumb(QPainter &painter, const QRectF &rect) const;
    void paintSegment(QPainter &painter, const Segment &segment) const;

    QRgb _backgroundColor = 0;
    QRgb _thumbColor = 0;
    QVariant _groupValue;
    std::function<void()> _onTap;
    std::function<void(const QVariant &)> _onValueChanged;
    std::vector<Segment> _segments;
    std::vector<Separator> _separators;

    QVariant _highlighted;
    QVariant _pressed;
    std::optional<bool> _startedOnSelected;

    Gesture _gesture = Gesture::none;
    QPointF _downPosition;
    bool _tapRejected = false;
    kit::KitTimer *_longPressTimer = nullptr;

    QVariantAnimation *_thumbController = nullptr;
    QVariantAnimation *_thumbScaleController = nullptr;
    qreal _thumbScale = 1;
    std::optional<QRectF> _currentThumbRect;
    // The running slide: from, to, and the controller value it started at.
    struct ThumbTween
    {
        QRectF begin;
        QRectF end;
        qreal startAt = 0;
    };
    std::optional<ThumbTween> _thumbTween;

    qreal _segmentWidth = 0;
    qreal _segmentHeight = 0;

    QVariant _keyboardValue;
    kit::KeyboardPress _keys{this};
};
