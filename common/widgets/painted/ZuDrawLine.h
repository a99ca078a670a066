#pragma once

#include "common/widgets/kit/LayoutEnums.h"

#include <QList>
#include <QMargins>
#include <QWidget>

#include <optional>

enum class zuLineStyles { fill = 0, dash = 1 };
enum class ZuShapeStyles { none = 0, rectangle = 1, circle = 2, triangleup = 3, triangledown = 4 };

struct ZuDrawLineOptions
{
    qreal height = 10;
    qreal lineDashSpace = 5;
    qreal lineDashWidth = 5;
    zuLineStyles lineStyle = zuLineStyles::fill;
    std::optional<QMargins> padding;
};

// A horizontal line across the full width of its row, solid or dashed, square ends.
class ZuDrawLine : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuDrawLineOptions;
    static constexpr zuOrientations orientation = zuOrientations::horizontal;

    ZuDrawLine(QRgb color, qreal thickness, Options options = {}, QWidget *parent = nullptr);

    // Where the dashes of a dashed line of width `width` start.
    static QList<qreal> dashStarts(qreal width, qreal thickness, qreal dashWidth, qreal dashSpace);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
    qreal _thickness;
    Options _options;
};

// The sort marker of a grid header: a small triangle in 0xFF505050 in a 6 x 4 box with 1 px
// of space on every side.
class ZuDrawShape : public QWidget
{
    Q_OBJECT
public:
    explicit ZuDrawShape(ZuShapeStyles shape, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(8, 6); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZuShapeStyles _shape;
};
