#pragma once

#include <QWidget>

class QScrollBar;
class QVariantAnimation;

// A vertical list of equal slots scrolled by pixels, the base of the kit's painted lists (the
// popup menu, the data grid). The slot pitch, the row count and an empty tail below the last
// row give the content height; the mouse wheel and an overlay scroll bar move the offset; an
// animated scroll brings a row to the top edge. The scroll bar lies over the rows' right edge and
// shows while the pointer is over the list. Rows are never widgets: a subclass paints the
// rows of `visibleRange()` at `rowRect()` and hit-tests with `indexAt()`.
class IndexedScrollView : public QWidget
{
    Q_OBJECT
public:
    // Indices of the rows at least partly visible; both -1 when none is laid out.
    struct Range
    {
        int first = -1;
        int last = -1;
        bool isEmpty() const { return first < 0; }
        bool contains(int index) const { return !isEmpty() && index >= first && index <= last; }
    };

    static constexpr int scrollDurationMs = 500;

    explicit IndexedScrollView(QWidget *parent = nullptr);

    void setRowCount(int count);
    int rowCount() const { return _count; }
    // Distance from the top of one row to the top of the next.
    void setRowPitch(qreal pitch);
    qreal rowPitch() const { return _pitch; }
    // Empty space below the last row.
    void setTail(qreal tail);

    qreal contentHeight() const;
    qreal maxOffset() const;
    qreal offset() const { return _offset; }
    // Moves the view at once (clamped); a running scroll animation stops.
    void setOffset(qreal offset);

    // Whether the list is on screen with a height (rows can be laid out).
    bool isAttached() const;
    Range visibleRange() const;
    // Highest minus lowest index of the rows at least partly visible; 1 while none is.
    int pageStep() const;
    // The row under a point of the widget; -1 outside the rows (tail included).
    int indexAt(QPointF position) const;
    // The slot of a row in widget coordinates.
    QRectF rowRect(int index) const;

    // Scrolls over 500 ms so that row `index` is at the top edge (as far as the content allows).
    void animateToIndex(int index);
    bool isScrolling() const;
    // The scroll rule of the kit's lists: a target at or above the top visible row goes to the
    // top edge; one at or below the bottom visible row ends one slot above the bottom; one in
    // between, or any target while one row or none is visible, does not scroll.
    void scrollCheck(int target);

protected:
    // Called whenever the offset or the visible rows may have changed.
    virtual void viewChanged() {}

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyOffset(qreal offset);
    void syncBar();

    int _count = 0;
    qreal _pitch = 1;
    qreal _tail = 0;
    qreal _offset = 0;
    bool _syncing = false;
    bool _pointerOver = false;
    QScrollBar *_bar = nullptr;
    QVariantAnimation *_scroll = nullptr;
};
