#include "common/widgets/gfx/skiaDraw.h"

#include "common/widgets/kit/KitTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

bool transparent(QRgb color)
{
    return color == 0x00000000u;
}

void fillPath(QPainter &canvas, const QPainterPath &path, QRgb color)
{
    if (transparent(color))
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillPath(path, QColor::fromRgba(color));
    canvas.restore();
}

// Size of `text` laid out without width limit in at most `maxLines` lines (lines break only at
// line feeds when there is no width limit).
QSizeF layoutSize(const QString &text, const QFont &font, int maxLines)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(u'\n');
    const int count = std::max(1, std::min<int>(maxLines, lines.size()));
    qreal width = 0;
    for (int i = 0; i < count; ++i)
        width = std::max(width, metrics.horizontalAdvance(lines[i]));
    return {width, metrics.height() * count};
}

} // namespace

QSizeF gfxUtils::textSize(const QString &text, const kit::TextStyle &style, int maxLines)
{
    return layoutSize(text, style.toFont(), maxLines);
}

void skiaDraw::circle(QPainter &canvas, QPointF center, QRgb color, qreal radius)
{
    if (radius <= 0)
        return;
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    fillPath(canvas, path, color);
}

void skiaDraw::text(QPainter &canvas, const QString &text, QRgb color, QPointF center,
                    qreal fontSize, int textWeight)
{
    const QFont font = kit::font(fontSize, textWeight);
    const QSizeF size = layoutSize(text, font, 1);
    canvas.save();
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setFont(font);
    canvas.setPen(QColor::fromRgba(color));
    const QRectF box(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(),
                     size.height());
    canvas.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    canvas.restore();
}

void skiaDraw::textRect(QPainter &canvas, const zuRectangle &rect, const QString &text)
{
    const QFont font = kit::font(11, 400);
    const QFontMetricsF metrics(font);
    QString shown = text;
    if (metrics.horizontalAdvance(text) > rect.width) {
        // Drop characters until what is left plus "." fits.
        while (!shown.isEmpty() && metrics.horizontalAdvance(shown + u'.') > rect.width)
            shown.chop(1);
        shown += u'.';
    }
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(QColor::fromRgba(0xDD000000));
    const qreal top = rect.y + rect.height / 2 - metrics.height() / 2;
    canvas.drawText(QRectF(rect.x, top, std::max<qreal>(rect.width, 0), metrics.height()),
                    Qt::AlignLeft | Qt::AlignTop, shown);
    canvas.restore();
}

void skiaDraw::arc(QPainter &canvas, const zuRectangle &rect, QRgb color)
{
    QPainterPath path;
    path.addEllipse(rect.toRectfromLTRB());
    fillPath(canvas, path, color);
}

void skiaDraw::triangleDown(QPainter &canvas, const zuRectangle &rect, QRgb color)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(rect.width, 0);
    path.lineTo(rect.width / 2, rect.height);
    path.closeSubpath();
    fillPath(canvas, path, color);
}

void skiaDraw::triangleUp(QPainter &canvas, const zuRectangle &rect, QRgb color)
{
    QPainterPath path;
    path.moveTo(rect.width / 2, 0);
    path.lineTo(rect.width, rect.height);
    path.lineTo(0, rect.height);
    path.closeSubpath();
    fillPath(canvas, path, color);
}

void skiaDraw::rectangle(QPainter &canvas, const zuRectangle &rect, QRgb color)
{
    QPainterPath path;
    path.addRect(rect.toRectfromLTRB());
    fillPath(canvas, path, color);
}

int skiaUtils::adjustTextSizeInBound(QSizeF box, const QString &text)
{
    auto fits = [&](int size) {
        const QSizeF s = layoutSize(text, kit::font(size, 400), 1);
        return s.width() <= box.width() && s.height() <= box.height();
    };
    if (!fits(1))
        return 1;
    int best = 1;
    for (int size = 2; size <= 101; ++size) {
        if (!fits(size))
            break;
        best = size;
    }
    return std::min(best, 100);
}
