#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// Small painted parts of the modal frames. Each lets the pointer through.

// A plain box filled with one colour (the title bar, the body's background).
class FilledBox : public QWidget
{
    Q_OBJECT
public:
    explicit FilledBox(QRgb color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
};

// The soft shadows the title bar and the action bar cast onto the body: each a strip inset
// 15 px from both sides whose blurred shadow shows just outside the bar.
class FrameShadows : public QWidget
{
    Q_OBJECT
public:
    explicit FrameShadows(QWidget *parent = nullptr);

    // The title bar's shadow: strip 10 high, 20 from the top, colour 0xFFAAAAAA, blur 10,
    // 10 down. Empty: none.
    void setTitleStrip(const QRectF &strip);
    // The action bar's shadow: strip 10 high, 5 below the bar's top, colour 0xFF969696,
    // blur 10, 5 up. Empty: none.
    void setBottomStrip(const QRectF &strip);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF _title;
    QRectF _bottom;
};

// The frame's outline: rounded corners of `radius` with a 1-px line; the frame is clipped to
// the same shape.
class FrameOutline : public QWidget
{
    Q_OBJECT
public:
    FrameOutline(QRgb color, qreal radius, QWidget *parent = nullptr);
    QRgb color() const { return _color; }
    qreal radius() const { return _radius; }
    // The rounded shape of a box of `size`, as a region for QWidget::setMask.
    static QRegion shapeOf(QSize size, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
    qreal _radius;
};
