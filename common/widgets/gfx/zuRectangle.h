#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QString>

// An immutable rectangle in logical pixels: left, top, width, height.
class zuRectangle
{
public:
    constexpr zuRectangle(qreal x, qreal y, qreal width, qreal height)
        : x(x)
        , y(y)
        , width(width)
        , height(height)
    {
    }

    // Left x, top y, right x + width, bottom y + height.
    QRectF toRectfromLTRB() const { return QRectF(x, y, width, height); }
    // Moved in by the insets; width or height may become negative.
    zuRectangle margin(const QMarginsF &insets) const;
    // "zuRectangle {x=0.0; y=3.0; width=12.0; height=12.0}"
    QString toString() const;

    const qreal x;
    const qreal y;
    const qreal width;
    const qreal height;
};

// A real written with at least one decimal digit (shortest form that reads back the same).
QString realText(qreal value);
