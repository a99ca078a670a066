#include "common/widgets/display/vellText.h"

#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KitTheme.h"

#include <QPainter>

namespace {

gfx::TextBlock captionBlock(const QString &text, qreal size, const vellTextOptions &o)
{
    return gfx::TextBlock{
        .text = text,
        .style = {.color = o.textColor, .fontSize = size, .fontWeight = o.textFontWeight},
        .wrap = !o.singleLine,
        .maxLines = o.singleLine ? 1 : 99,
        .align = o.textAlign & Qt::AlignHorizontal_Mask,
        .overflow = gfx::Overflow::fade};
}

// Where one child of width `w` goes in a row of width `row` for a main-axis alignment.
int mainAxisX(MainAxisAlignment alignment, int row, int w)
{
    switch (alignment) {
    case MainAxisAlignment::start:
    case MainAxisAlignment::spaceBetween:
        return 0;
    case MainAxisAlignment::end:
        return row - w;
    default:
        return (row - w) / 2;
    }
}

} // namespace

vellText::vellText(const QString &text, qreal fontSize, Options options, QWidget *parent)
    : QWidget(parent)
{
    setOptions(text, fontSize, options);
}

void vellText::setOptions(const QString &text, qreal fontSize, Options options)
{
    _text = text;
    _fontSize = fontSize;
    _options = options;
    QSizePolicy policy(_options.widthExpanded ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                       QSizePolicy::Preferred);
    policy.setHeightForWidth(!_options.singleLine);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QRect vellText::captionRectFor(int width) const
{
    const kit::ScopedTextScale scale(this);
    const QMargins outer = _options.margin + _options.textMargin;
    const gfx::TextBlock block = captionBlock(_text, _fontSize, _options);
    const QSizeF natural = block.naturalSize();
    const int row =
        width < 0 ? qCeil(natural.width()) : std::max(0, width - outer.left() - outer.right());
    if (_options.widthExpanded) {
        // The caption cell takes the whole row; textAlign places the text inside it.
        const QSizeF s = block.sizeForWidth(row);
        return QRect(outer.left(), outer.top(), row, std::max(1, qCeil(s.height())));
    }
    const int w = std::min(qCeil(natural.width()), row);
    const QSizeF s = block.sizeForWidth(w);
    return QRect(outer.left() + mainAxisX(_options.horizontalAlignment, row, w), outer.top(), w,
                 std::max(1, qCeil(s.height())));
}

QRect vellText::captionRect() const
{
    return captionRectFor(width());
}

QSize vellText::sizeHint() const
{
    const QRect caption = captionRectFor(-1);
    const QMargins outer = _options.margin + _options.textMargin;
    return QSize(caption.width() + outer.left() + outer.right(),
                 caption.height() + outer.top() + outer.bottom());
}

QSize vellText::minimumSizeHint() const
{
    const QMargins outer = _options.margin + _options.textMargin;
    return QSize(outer.left() + outer.right(), sizeHint().height());
}

bool vellText::hasHeightForWidth() const
{
    return !_options.singleLine;
}

int vellText::heightForWidth(int width) const
{
    const QMargins outer = _options.margin + _options.textMargin;
    return captionRectFor(width).height() + outer.top() + outer.bottom();
}

void vellText::paintEvent(QPaintEvent *)
{
    const kit::ScopedTextScale scale(this);
    QPainter painter(this);
    if (qAlpha(_options.backColor))
        painter.fillRect(rect(), QColor::fromRgba(_options.backColor));
    captionBlock(_text, _fontSize, _options).paint(painter, captionRect());
}
