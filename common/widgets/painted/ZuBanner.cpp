#include "common/widgets/painted/ZuBanner.h"

#include "common/widgets/gfx/Shadows.h"

#include <QFontMetricsF>
#include <QPainter>

ZuBanner::ZuBanner(QRgb color, const QString &text, kit::FontStyle fontStyle, int fontWeight,
                   bool visible, qreal height, qreal fontSize, qreal bandPadding, qreal width,
                   Options options, QWidget *parent)
    : QWidget(parent)
    , _color(color)
    , _text(text)
    , _fontStyle(fontStyle)
    , _fontWeight(fontWeight)
    , _visible(visible)
    , _height(height)
    , _fontSize(fontSize)
    , _bandPadding(bandPadding)
    , _width(width)
    , _options(options)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZuBanner::sizeHint() const
{
    return _visible ? QSizeF(_width, _height).toSize() : QSize(0, 0);
}

void ZuBanner::paintEvent(QPaintEvent *)
{
    if (!_visible)
        return;
    const kit::TextStyle style{.color = 0xFFFFFFFF,
                               .fontSize = _fontSize,
                               .fontWeight = _fontWeight,
                               .fontStyle = _fontStyle};
    const QFont font = style.toFont();
    const qreal t = QFontMetricsF(font).height();
    const qreal d = t + _bandPadding;
    const qreal w = _width;
    const qreal h = _height;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(w / 2, h / 2);
    painter.rotate(_options.rotation);
    painter.translate(-w / 2, -h / 2);
    const QRectF band(-2 * d, (h - d) / 2, w + 4 * d, d);
    // Normal blur of sigma 4, expressed as a blur radius.
    gfx::paintBoxShadow(painter, band, 0, 0x8A000000, QPointF(2, 2), (4 - 0.5) / 0.57735);
    painter.fillRect(band, QColor::fromRgba(_color));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, _text);
}
