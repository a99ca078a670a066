#pragma once

#include "common/widgets/gesture/GestureTypes.h"

#include <QWidget>

class GestureCore;

// Wraps a control to give it pointer handling: tap, press position, double tap, long press,
// right click, enter, hover and exit, the click cursor, and a hover circle and a ripple painted
// behind the wrapped control. The wrapped control must leave presses it does not handle
// unaccepted (the kit's painted controls do). Takes ownership of `child` (may be null).
class ZuGestureDetector : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuGestureOptions;

    explicit ZuGestureDetector(QWidget *child, Options options = {}, QWidget *parent = nullptr);

    // Rebuild with new options; circleRadius and the theme colours stay as first taken.
    void setOptions(Options options);
    const Options &options() const;
    QWidget *child() const { return _child; }
    // The state: last event, ripple radius, fade alpha, press point.
    const GestureCore &state() const { return *_core; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_child = nullptr;
    GestureCore *_core = nullptr;
};

class ZuGestureDetectorPainter
{
public:
    // Paints the wrapper's circles for its current state over `area`.
    static void paint(QPainter &painter, const GestureCore &state, const QRectF &area);
};
