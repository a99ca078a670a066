#pragma once

#include "common/core/lists/listCoupleDynamic.h"

#include <QSizeF>
#include <QWidget>

class QPainter;

// Paints (text, colour) couples in three equal columns of 18-px rows: in each cell a 12 x 12
// dot, then the text in 11 px, 5 px in from each side of the rest of the cell. A colour is a
// QColor or an ARGB number.
class zuLegendPainter
{
public:
    static constexpr qreal rowHeight = 18;
    static constexpr int columns = 3;

    explicit zuLegendPainter(listCoupleDynamic couples);

    void paint(QPainter &canvas, const QSizeF &size) const;
    // rows x 18, rows being the couples over three, rounded up.
    qreal height() const;
    // Painting never has to be repeated.
    bool shouldRepaint(const zuLegendPainter &) const { return false; }

private:
    listCoupleDynamic _couples;
};

// A legend painted on a canvas that is always hidden: it shows nothing and takes no space.
class zuLegend : public QWidget
{
    Q_OBJECT
public:
    explicit zuLegend(listCoupleDynamic couples, QWidget *parent = nullptr);

    const zuLegendPainter &painter() const { return _painter; }

    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    void setVisible(bool visible) override;

private:
    zuLegendPainter _painter;
};
