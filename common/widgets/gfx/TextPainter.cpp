#include "common/widgets/gfx/TextPainter.h"

#include "common/widgets/gfx/Shadows.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace gfx {

namespace {

struct Lines
{
    QStringList texts;
    bool overflows = false;
    // The widest line as the layout measured it to break the text (the last glyph's overhang
    // included), which the font's advance alone can fall short of.
    qreal layoutWidth = 0;
};

// Breaks the text into at most `maxLines` lines of at most `width` (no limit when width < 0).
Lines breakLines(const TextBlock &block, const QFont &font, qreal width)
{
    Lines lines;
    const QFontMetricsF metrics(font);
    if (!block.wrap) {
        QString line = block.text;
        line.replace(u'\n', u' ');
        lines.texts << line;
        lines.overflows = width >= 0 && metrics.horizontalAdvance(line) > width + 0.01;
        return lines;
    }
    const int limit = std::max(1, block.maxLines);
    // A line feed breaks the line: QTextLayout breaks on the line separator only.
    QString text = block.text;
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (width >= 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(std::numeric_limits<int>::max() / 2);
        if (lines.texts.size() == limit) {
            lines.overflows = true;
            break;
        }
        lines.texts << text.mid(line.textStart(), line.textLength());
        lines.layoutWidth = std::max(lines.layoutWidth, line.naturalTextWidth());
    }
    layout.endLayout();
    if (lines.overflows && !lines.texts.isEmpty()) {
        // The last shown line carries the rest of the text, cut by the overflow rule.
        const int shown = static_cast<int>(lines.texts.join(QString()).size());
        lines.texts.last() += text.mid(shown);
        lines.texts.last().replace(QChar::LineSeparator, u' ');
    }
    for (QString &line : lines.texts) {
        while (line.endsWith(QChar::LineSeparator))
            line.chop(1);
    }
    return lines;
}

void paintLines(QPainter &painter, const QRectF &rect, const QStringList &texts, const QFont &font,
                QRgb color, const TextBlock &block, bool elideLast)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    qreal y = rect.top();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString text = texts[i];
        if (elideLast && i == texts.size() - 1)
            text = metrics.elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(QRectF(rect.left(), y, rect.width(), metrics.height()),
                         (block.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip,
                         text);
        y += metrics.height();
    }
}

} // namespace

QSizeF TextBlock::naturalSize() const
{
    return sizeForWidth(-1);
}

QSizeF TextBlock::sizeForWidth(qreal width) const
{
    const QFont font = style.toFont();
    const QFontMetricsF metrics(font);
    const Lines lines = breakLines(*this, font, width);
    // A block given its natural width must lay out in as many lines as without a limit.
    qreal w = lines.layoutWidth;
    for (const QString &line : lines.texts)
        w = std::max(w, metrics.horizontalAdvance(line));
    if (width >= 0)
        w = std::min(w, width);
    return {std::ceil(w), std::ceil(metrics.height() * std::max<qsizetype>(1, lines.texts.size()))};
}

bool TextBlock::fitsIn(const QRectF &rect) const
{
    if (text.isEmpty())
        return true;
    if (rect.width() <= 0)
        return false;
    const QFont font = style.toFont();
    const Lines lines = breakLines(*this, font, rect.width());
    const qreal height = QFontMetricsF(font).height() * lines.texts.size();
    return !lines.overflows && height <= rect.height() + 0.5;
}

void TextBlock::paint(QPainter &painter, const QRectF &rect) const
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const QFont font = style.toFont();
    const Lines lines = breakLines(*this, font, rect.width());
    const bool elide = lines.overflows && overflow == Overflow::ellipsis;
    const bool fade = lines.overflows && overflow == Overflow::fade;

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const kit::TextShadow &shadow : style.shadows) {
        const qreal extent = blurExtent(shadow.blurRadius);
        QImage image((rect.size() + QSizeF(2 * extent, 2 * extent)).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            paintLines(p, QRectF(QPointF(extent, extent), rect.size()), lines.texts, font,
                       shadow.color, *this, elide);
        }
        blurImage(image, shadow.blurRadius);
        painter.drawImage(rect.topLeft() + shadow.offset - QPointF(extent, extent), image);
    }
    if (qAlpha(style.color) != 0) {
        if (fade) {
            // Draw into a layer, then fade its last part out.
            QImage layer(rect.size().toSize().expandedTo(QSize(1, 1)),
                         QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter p(&layer);
                p.setRenderHint(QPainter::TextAntialiasing);
                paintLines(p, QRectF(QPointF(0, 0), rect.size()), lines.texts, font, style.color,
                           *this, false);
                const qreal fadeWidth = std::min<qreal>(24, rect.width() / 3);
                QLinearGradient gradient(rect.width() - fadeWidth, 0, rect.width(), 0);
                gradient.setColorAt(0, Qt::black);
                gradient.setColorAt(1, Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                const QFontMetricsF metrics(font);
                const qreal lastTop = metrics.height() * (lines.texts.size() - 1);
                p.fillRect(QRectF(0, lastTop, rect.width(), rect.height() - lastTop), gradient);
            }
            painter.drawImage(rect.topLeft(), layer);
        } else {
            painter.setClipRect(rect, Qt::IntersectClip);
            paintLines(painter, rect, lines.texts, font, style.color, *this, elide);
        }
    }
    painter.restore();
}

PreparedText::PreparedText(const TextBlock &block, const QRectF &rect)
    : _font(block.style.toFont())
    , _color(block.style.color)
    , _rect(rect)
{
    if (block.text.isEmpty() || rect.width() <= 0 || qAlpha(_color) == 0)
        return;
    const QFontMetricsF metrics(_font);
    const auto shape = [this](const QString &text) {
        QStaticText shaped(text);
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), _font);
        return shaped;
    };
    const auto place = [&](QStaticText shaped, qreal y) {
        const qreal width = shaped.size().width();
        qreal x = rect.left();
        if (block.align & Qt::AlignRight)
            x = rect.right() - width;
        else if (block.align & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - width) / 2;
        _clip = _clip || x < rect.left() - 0.5 || x + width > rect.right() + 0.5;
        _lines.push_back({QPointF(x, y), std::move(shaped)});
    };
    if (!block.wrap) {
        // One line: shaped once, and once more only when it has to be cut.
        QString text = block.text;
        text.replace(u'\n', u' ');
        QStaticText shaped = shape(text);
        if (shaped.size().width() > rect.width() + 0.01) {
            shaped = shape(metrics.elidedText(text, Qt::ElideRight, rect.width()));
            _cut = true;
        }
        place(std::move(shaped), rect.top());
        _clip = _clip || metrics.height() > rect.height() + 0.5;
        return;
    }
    const Lines lines = breakLines(block, _font, rect.width());
    qreal y = rect.top();
    for (qsizetype i = 0; i < lines.texts.size(); ++i) {
        QString text = lines.texts[i];
        if (lines.overflows && i == lines.texts.size() - 1) {
            text = metrics.elidedText(text, Qt::ElideRight, rect.width());
            _cut = true;
        }
        place(shape(text), y);
        y += metrics.height();
    }
    _clip = _clip || y > rect.bottom() + 0.5;
}

void PreparedText::paint(QPainter &painter) const
{
    if (_lines.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (_clip)
        painter.setClipRect(_rect, Qt::IntersectClip);
    painter.setFont(_font);
    painter.setPen(QColor::fromRgba(_color));
    for (const Line &line : _lines)
        painter.drawStaticText(line.position, line.text);
    painter.restore();
}

} // namespace gfx
