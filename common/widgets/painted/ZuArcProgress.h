#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

// Draws the arc gauge for given figures and spinner angle in a box of `size`.
class ZuArcProgressPainter
{
public:
    ZuArcProgressPainter(qreal value, qreal maximum, QString text, qreal angle);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const ZuArcProgressPainter &old) const;

    // value / maximum x 100 when maximum > 0 and value <= maximum, else 0.
    static qreal percent(qreal value, qreal maximum);
    // The value arc's sweep in degrees: percent x 359 / 100.
    static qreal sweep(qreal value, qreal maximum);
    // "25%" and "50/200" (both truncated).
    static QString percentText(qreal value, qreal maximum);
    static QString countText(qreal value, qreal maximum);
    // Light green when complete, else black at 26 %.
    static QRgb textColor(qreal value, qreal maximum);
    static QRgb arcColor(qreal value, qreal maximum);

private:
    qreal _value, _maximum;
    QString _text;
    qreal _angle;
};

// A 200 x 200 progress ring with the percent and figures at its centre and a spinner that
// turns once every 5 s for as long as the gauge is shown. With a maximum of 0 or less, the
// caption shows instead of the figures. The gauge lies on a circular ink area (the circle
// inscribed in its box): the pointer over it shows the hover ink, a press the splash; presses
// do nothing else and there is no pressed highlight.
class ZuArcProgress : public QWidget
{
    Q_OBJECT
public:
    ZuArcProgress(const QString &text, qreal maximum, qreal value, QWidget *parent = nullptr);

    void setOptions(const QString &text, qreal maximum, qreal value);
    qreal spinnerAngle() const { return _angle; }
    bool isSpinning() const;
    bool isInkHovered() const { return _inkHovered; }
    bool isInkPressed() const { return _inkPressed; }

    QSize sizeHint() const override { return QSize(200, 200); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool inInkArea(QPointF at) const;
    void setInk(bool hovered, bool pressed);

    QString _text;
    qreal _maximum = 0;
    qreal _value = 0;
    qreal _angle = 0;
    bool _inkHovered = false;
    bool _inkPressed = false;
    QVariantAnimation *_spinner = nullptr;
};
