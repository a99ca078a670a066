/*
 * Lays out legend entries row by row in a fixed number of columns and draws a dot and a text for
 * each, while the widget that carries the painter stays hidden.
 */
#include "common/widgets/charts/PaintedLegend.h"

#include "common/core/values/Numeric.h"
#include "common/widgets/gfx/skiaDraw.h"

#include <QPainter>

namespace {

QRgb coupleColor(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>().rgba();
    // A value that does not convert to a number gives 0, which is fully transparent.
    return QRgb(value.toUInt());
}

} // namespace

zuLegendPainter::zuLegendPainter(listCoupleDynamic couples)
    : _couples(std::move(couples))
{
}

qreal zuLegendPainter::height() const
{
    // The division is done in double so that a part-filled row counts: 7 couples give 2.33, then 3
    // rows, so 54.
    return Numeric::roundUpToInt(double(_couples.length()) / columns) * rowHeight;
}

void zuLegendPainter::paint(QPainter &canvas, const QSizeF &size) const
{
    const qreal cellWidth = size.width() / columns;
    int index = 0;
    for (const dataCoupleDynamic &couple : _couples.items()) {
        // Entry 4 lands in column 1 (4 % 3) and row 1 (4 / 3, whole division), so 18 down.
        const zuRectangle cell((index % columns) * cellWidth, (index / columns) * rowHeight,
                               cellWidth, rowHeight);
        skiaDraw::arc(canvas, zuRectangle(cell.x, cell.y, 12, cell.height).margin({0, 3, 0, 3}),
                      coupleColor(couple.value2));
        skiaDraw::textRect(
            canvas,
            zuRectangle(cell.x + 12, cell.y, cell.width - 12, cell.height).margin({5, 0, 5, 0}),
            couple.value1.toString());
        ++index;
    }
}

zuLegend::zuLegend(listCoupleDynamic couples, QWidget *parent)
    : QWidget(parent)
    , _painter(std::move(couples))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(0, 0);
    // An explicit hide stops Qt from showing the legend along with its parent.
    QWidget::setVisible(false);
}

void zuLegend::setVisible(bool)
{
    // Never shown, whatever a parent or a layout asks.
    QWidget::setVisible(false);
}
