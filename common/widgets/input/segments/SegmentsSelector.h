#pragma once

#include "common/widgets/input/segments/ZuSegmentsSelectorItem.h"

#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class ZuSlidingSegmentedControl;
class ZuText;

struct SegmentsSelectorOptions
{
    SegmentsSelectorStyles style = SegmentsSelectorStyles::typeselection;
    // Draws a 1-pixel frame, blue accent while the selector is focused and grey otherwise.
    bool focusFrame = false;
};

// Picks one value out of a few shown side by side as equal segments of a sliding segmented
// control (a single item shows as a fixed coloured box, none as nothing). Once focused (Tab,
// or a click) Left and Right step through the values with wrap-around; Up, Down, Page Up,
// Page Down, Home, End, Enter and Escape are taken without effect so that they never reach an
// enclosing dialog; Tab turns the focus state off and moves on.
//
// The selector keeps its own focus state: it goes on with the keyboard focus or a click and
// off only with Tab; every change is reported through `onFocusedChange`. Every new value is
// stored (see value()) and reported through `onChanged(value, index)`.
class SegmentsSelector : public QWidget
{
    Q_OBJECT
public:
    using Options = SegmentsSelectorOptions;
    using Items = std::vector<ZuSegmentsSelectorItem>;
    using ChangedCallback = std::function<void(const QVariant &value, int index)>;

    static constexpr QRgb backgroundColor = 0xFFE6E6E6;
    static constexpr QMargins segmentPadding{2, 2, 2, 4};
    static constexpr QMargins outerPadding{0, 8, 15, 8};

    SegmentsSelector(Items items, ChangedCallback onChanged,
                     std::function<void(bool)> onFocusedChange, QVariant value,
                     Options options = {}, QWidget *parent = nullptr);
    ~SegmentsSelector() override;

    // The owner's rebuild.
    void setOptions(Items items, ChangedCallback onChanged,
                    std::function<void(bool)> onFocusedChange, QVariant value, Options options);

    const Items &items() const { return _items; }
    QVariant value() const { return _value; }
    const Options &options() const { return _options; }
    // The value when an item holds it, else none; the index of that item, else -1.
    QVariant groupValue() const;
    int tabIndex() const;
    // The selected item's thumb colour; blue accent when none is selected.
    QRgb getThumbColor() const;
    // The width every segment's caption box takes: the widest caption plus 1.
    qreal segmentWidth() const { return _segmentWidth; }
    // The selector's own focus state.
    bool selectorFocus() const { return _focus; }
    // The sliding control shown for two items or more, else null.
    ZuSlidingSegmentedControl *slidingControl() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void measureSegmentWidth();
    ZuText *tab(const ZuSegmentsSelectorItem &item, bool selected) const;
    void selectIndex(int index);
    void selectNextTab();
    void selectPriorTab();
    void setFocusState(bool value);
    void placeChildren();
    QRect boxRect() const;
    int boxPaddingY() const;

    Items _items;
    ChangedCallback _onChanged;
    std::function<void(bool)> _onFocusedChange;
    QVariant _value;
    Options _options;
    bool _focus = false;
    bool _shownOnce = false;
    qreal _segmentWidth = 0;
    QPointer<ZuSlidingSegmentedControl> _control;
    QPointer<ZuText> _single;
};
