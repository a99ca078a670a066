/*
 * Shows amounts and months in a small rounded box that a chart places near the pointer.
 * `showEntries()` stores the entries, sizes the box through `sizeHint()` and keeps it inside the
 * parent; `paintEvent()` then draws the same text blocks that were measured, both taking them from
 * `blocksOf()` so that size and drawing agree.
 */
#include "app/screens/dashboard/charts/ChartTooltip.h"

#include "app/screens/dashboard/charts/DashboardColors.h"
#include "common/widgets/gfx/TextPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int paddingX = 16;
constexpr int paddingY = 8;
constexpr qreal radius = 4;
// 120 less 16 at each side leaves 88 for the text.
constexpr qreal innerWidth = ChartTooltip::maxWidth - 2 * paddingX;

gfx::TextBlock line(const QString &text, qreal size, int weight)
{
    return gfx::TextBlock{
        .text = text,
        .style = {.color = DashboardColors::axisText, .fontSize = size, .fontWeight = weight},
        .wrap = true,
        .maxLines = 3,
        .align = Qt::AlignHCenter};
}

QList<gfx::TextBlock> blocksOf(const QList<ChartTooltip::Entry> &entries)
{
    QList<gfx::TextBlock> blocks;
    for (const ChartTooltip::Entry &entry : entries) {
        blocks << line(entry.amount, 12, 600);
        if (!entry.month.isEmpty())
            blocks << line(entry.month, 10, 400);
    }
    return blocks;
}

} // namespace

ChartTooltip::ChartTooltip(QWidget *parent)
    : QWidget(parent)
{
    // Without this the box would take the pointer moves meant for the chart beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// The box is as wide as its widest text, up to the limit. A text 60.3 wide gives 61 + 32 = 93;
// rounding up keeps it from wrapping when painted.
QSize ChartTooltip::sizeHint() const
{
    qreal width = 0;
    qreal height = 0;
    for (const gfx::TextBlock &block : blocksOf(_entries)) {
        width = std::max(width, std::min(innerWidth, block.naturalSize().width()));
        height += block.sizeForWidth(innerWidth).height();
    }
    return QSize(qCeil(width) + 2 * paddingX, qCeil(height) + 2 * paddingY);
}

// Needs a parent as soon as there is an entry, since the box is fitted to the parent's rectangle.
void ChartTooltip::showEntries(const QList<Entry> &entries, QPoint anchor)
{
    _entries = entries;
    if (_entries.isEmpty()) {
        hide();
        return;
    }
    const QSize size = sizeHint();
    QRect box(QPoint(anchor.x() - size.width() / 2, anchor.y() - size.height()), size);
    const QRect room = parentWidget()->rect();
    // The inner `max` keeps the upper bound from falling below 0, which `std::clamp` does not
    // allow; a box wider than its parent starts at 0. A box of 93 anchored at x = 10 would start
    // at -36 and is moved to 0.
    box.moveLeft(std::clamp(box.left(), 0, std::max(0, room.width() - box.width())));
    box.moveTop(std::clamp(box.top(), 0, std::max(0, room.height() - box.height())));
    setGeometry(box);
    raise();
    show();
    // Needed when the box is already shown with the same geometry and only its texts differ.
    update();
}

QString ChartTooltip::text() const
{
    // `isHidden()` looks at the box's own state, so the text is available even while the parent
    // window is not on screen.
    if (isHidden())
        return {};
    QStringList lines;
    for (const Entry &entry : _entries) {
        lines << entry.amount;
        if (!entry.month.isEmpty())
            lines << entry.month;
    }
    return lines.join(u'\n');
}

void ChartTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(box, QColor::fromRgba(background));
    const qreal textWidth = width() - 2 * paddingX;
    qreal y = paddingY;
    for (const gfx::TextBlock &block : blocksOf(_entries)) {
        const qreal h = block.sizeForWidth(textWidth).height();
        block.paint(painter, QRectF(paddingX, y, textWidth, h));
        y += h;
    }
}
