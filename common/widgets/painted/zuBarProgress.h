#pragma once

#include <QMargins>
#include <QWidget>

class QPainterPath;

// Draws the bar gauge in a w x h box.
class zuBarProgressPainter
{
public:
    zuBarProgressPainter(qreal value, qreal maximum)
        : _value(value)
        , _maximum(maximum)
    {
    }
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const zuBarProgressPainter &old) const
    {
        return _value != old._value || _maximum != old._maximum;
    }
    // value / maximum x 100 when maximum > 0 (no upper limit), else 0.
    static qreal percent(qreal value, qreal maximum);
    // The fill colour: black at 26 %, light green past 100 %.
    static QRgb fillColor(qreal value, qreal maximum);

private:
    qreal _value, _maximum;
};

// A 200 x 6 rounded progress bar inside `padding`.
class zuBarProgress : public QWidget
{
    Q_OBJECT
public:
    zuBarProgress(QMargins padding, qreal maximum, qreal value, QWidget *parent = nullptr);
    void setOptions(QMargins padding, qreal maximum, qreal value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMargins _padding;
    qreal _maximum = 0;
    qreal _value = 0;
};
