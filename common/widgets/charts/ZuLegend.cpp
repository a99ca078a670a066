/*
 * Shows coloured dots with captions in rows, either a fixed number per row or as many as the width
 * allows, inside a vertical scroll area. Setting options creates one widget per item, and a relay
 * step moves those widgets into row containers when the computed row sizes change. The same size
 * computation feeds the size hints and the real rows, so a parent layout is told what will be
 * shown. Flowing rows need the width stored by a resize, so they appear only after the first one.
 */
#include "common/widgets/charts/ZuLegend.h"

#include "common/core/values/Numeric.h"
#include "common/widgets/display/ZuText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// --- ZuLegendIndicator ---------------------------------------------------------------------

ZuLegendIndicator::ZuLegendIndicator(const ZuLegendItem &item, QWidget *parent)
    : QWidget(parent)
    , _item(item)
{
    _text = new ZuText(item.text,
                       {.margin = QMargins(),
                        .padding = QMargins(),
                        .textAlign = ZuTextAlign::left,
                        .textColor = textColor,
                        .textFontSize = textFontSize,
                        .textFontStyle = kit::FontStyle::normal,
                        .textFontWeight = 400,
                        .textMargin = QMargins()},
                       this);
    // With a fixed policy the spare width of a row goes to the stretches around the entries, not
    // into the entries themselves.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZuLegendIndicator::sizeHint() const
{
    const QSize text = _text->sizeHint();
    // A caption of 40 x 17 gives 12 + 4 + 40 = 56 by 17; a lower caption still leaves room for the
    // dot.
    return QSize(dotSize + dotGap + text.width(), std::max(dotSize, text.height()));
}

QRect ZuLegendIndicator::dotRect() const
{
    return QRect(0, (height() - dotSize) / 2, dotSize, dotSize);
}

void ZuLegendIndicator::resizeEvent(QResizeEvent *)
{
    const QSize text = _text->sizeHint();
    // No layout manages the caption, so it is placed by hand at each resize, centred vertically
    // like the dot. The width is clamped to 0 when the widget is narrower than dot and gap.
    _text->setGeometry(dotSize + dotGap, (height() - text.height()) / 2,
                       std::max(0, width() - dotSize - dotGap), text.height());
}

void ZuLegendIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(_item.color));
    painter.drawEllipse(QRectF(dotRect()));
}

// --- ZuLegend ------------------------------------------------------------------------------

ZuLegend::ZuLegend(int columns, QList<ZuLegendItem> items, Options options, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The legend only tells: no Tab stop.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _column = new QVBoxLayout(_content);
    _column->setSpacing(0);
    _scroll->setWidget(_content);
    // setWidget turns the content's background filling on: the legend lies on its parent.
    _content->setAutoFillBackground(false);
    outer->addWidget(_scroll);
    setOptions(columns, std::move(items), options);
}

void ZuLegend::setOptions(int columns, QList<ZuLegendItem> items, Options options)
{
    _columns = columns;
    _items = std::move(items);
    _options = options;
    _column->setContentsMargins(_options.padding);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(flowing());
    setSizePolicy(policy);

    // Placed entries are children of the row widgets, so they are deleted first; deleting the rows
    // before them would leave dangling pointers in _entries.
    qDeleteAll(_entries);
    while (QLayoutItem *item = _column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _rows.clear();
    _entries.clear();
    for (const ZuLegendItem &item : _items)
        _entries << new ZuLegendIndicator(item, _content);
    _laidSizes = {-1}; // forces the first relay
    relayRows();
}

QList<int> ZuLegend::fixedRowSizes(int count, int columns)
{
    QList<int> sizes;
    if (columns < 1)
        return sizes;
    // Seven items in 3 columns give rows of 3, 3 and min(3, 7 - 6) = 1. Dividing as double keeps
    // the fraction that asks for the last, partial row.
    const qint64 rows = Numeric::roundUpToInt(double(count) / columns);
    for (qint64 r = 0; r < rows; ++r)
        sizes << std::min(columns, count - int(r) * columns);
    return sizes;
}

QList<int> ZuLegend::flowRowSizes(const QList<int> &widths, int measuredWidth,
                                  const QMargins &padding)
{
    QList<int> sizes;
    if (measuredWidth == 0)
        return sizes;
    int sum = 0;
    int inRow = 0;
    for (const int width : widths) {
        // The first entry of a row is taken unchecked, so one wider than the legend still gets a
        // row. Widths 50, 50, 50 in 150 without padding: the second needs 50 + 50 + 10 + 20 = 130
        // and fits, the third needs 50 + 110 + 10 + 20 = 190 and starts a new row, giving 2, 1.
        if (sum != 0 && width + sum + flowSpacing + padding.left() + padding.right() + flowReserve >
                            measuredWidth) {
            sizes << inRow;
            inRow = 0;
            sum = 0;
        }
        sum += width + (sum != 0 ? flowSpacing : 0);
        ++inRow;
    }
    if (inRow > 0)
        sizes << inRow;
    return sizes;
}

QList<int> ZuLegend::rowSizes() const
{
    QList<int> sizes;
    for (const QList<ZuLegendIndicator *> &row : _rows)
        sizes << int(row.size());
    return sizes;
}

QList<int> ZuLegend::entryWidths() const
{
    QList<int> widths;
    for (const ZuLegendIndicator *entry : _entries)
        widths << entry->sizeHint().width();
    return widths;
}

QList<int> ZuLegend::sizesFor(int width) const
{
    // Fixed columns ignore the width, so resizing such a legend yields equal sizes and relayRows
    // returns early.
    return flowing() ? flowRowSizes(entryWidths(), width, _options.padding)
                     : fixedRowSizes(int(_entries.size()), _columns);
}

int ZuLegend::heightOf(const QList<int> &sizes) const
{
    int height = _options.padding.top() + _options.padding.bottom();
    int first = 0;
    // The counts index _entries in order, so they must not add up to more than there are entries.
    // Each row is as high as its highest entry.
    for (const int count : sizes) {
        int row = 0;
        for (int i = first; i < first + count; ++i)
            row = std::max(row, _entries[i]->sizeHint().height());
        height += row;
        first += count;
    }
    return height;
}

void ZuLegend::relayRows()
{
    const QList<int> sizes = sizesFor(_measuredSize.width());
    if (sizes == _laidSizes)
        return;
    _laidSizes = sizes;
    for (ZuLegendIndicator *entry : std::as_const(_entries)) {
        // Entries go back to _content before the old rows are deleted, because a row widget
        // deletes its children. They are hidden until placed again, and stay hidden when there are
        // no rows.
        entry->setParent(_content);
        entry->hide();
    }
    // The trailing stretch is taken out here too; its widget() is null, which delete accepts.
    while (QLayoutItem *item = _column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _rows.clear();

    qsizetype next = 0;
    for (const int count : sizes) {
        auto *row = new QWidget(_content);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        const MainAxisAlignment spread =
            flowing() ? MainAxisAlignment::center : _options.columnsLayout;
        // With three entries and 60 px to spare, spaceAround shares them 1:2:2:1 as 10, 20, 20,
        // 10, while spaceEvenly gives four gaps of 15.
        const bool before =
            spread == MainAxisAlignment::end || spread == MainAxisAlignment::center ||
            spread == MainAxisAlignment::spaceEvenly || spread == MainAxisAlignment::spaceAround;
        if (before)
            line->addStretch(1);
        QList<ZuLegendIndicator *> entries;
        for (int i = 0; i < count; ++i, ++next) {
            if (i > 0) {
                if (flowing())
                    line->addSpacing(flowSpacing);
                else if (spread == MainAxisAlignment::spaceAround)
                    line->addStretch(2);
                else if (spread == MainAxisAlignment::spaceEvenly ||
                         spread == MainAxisAlignment::spaceBetween)
                    line->addStretch(1);
            }
            ZuLegendIndicator *entry = _entries[next];
            line->addWidget(entry);
            entry->show();
            entries << entry;
        }
        // A lone spaceBetween entry has no gap to put the spare width in, so it gets the stretch
        // behind it and stays at the left.
        if (spread != MainAxisAlignment::end &&
            !(spread == MainAxisAlignment::spaceBetween && count > 1))
            line->addStretch(1);
        _column->addWidget(row);
        _rows << entries;
    }
    _column->addStretch(1);
    // The scroll area sized the content for the old rows while this resize went through it;
    // it sizes it again for the new ones now.
    _column->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(_scroll, &request);
    updateGeometry();
}

QSize ZuLegend::sizeHint() const
{
    const QMargins &p = _options.padding;
    const QList<int> widths = entryWidths();
    int width = 0;
    if (flowing()) {
        for (const int w : widths)
            width += w;
        // This is exactly the width at which flowRowSizes keeps a single row: entries of 40, 50
        // and 60 without padding give 150 + 20 + 20 = 190, and the check for the last one, 60 +
        // 100 + 10 + 20, does not exceed it.
        width += flowSpacing * std::max<qsizetype>(0, widths.size() - 1) + flowReserve;
    } else {
        qsizetype first = 0;
        for (const int count : fixedRowSizes(int(widths.size()), _columns)) {
            int row = 0;
            for (qsizetype i = first; i < first + count; ++i)
                row += widths[i];
            width = std::max(width, row);
            first += count;
        }
    }
    width += p.left() + p.right();
    return QSize(width, heightOf(sizesFor(width)));
}

QSize ZuLegend::minimumSizeHint() const
{
    // Narrower than its entries only when it flows; lower than its rows by scrolling.
    const QSize natural = sizeHint();
    const QList<int> sizes = sizesFor(natural.width());
    const int oneRow = sizes.isEmpty() ? natural.height() : heightOf(sizes.mid(0, 1));
    return QSize(flowing() ? 0 : natural.width(), std::min(natural.height(), oneRow));
}

bool ZuLegend::hasHeightForWidth() const
{
    return flowing();
}

int ZuLegend::heightForWidth(int width) const
{
    return heightOf(sizesFor(width));
}

void ZuLegend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A change of height alone still reaches relayRows, but gives equal sizes there, so the rows
    // are kept.
    if (event->size() == _measuredSize)
        return;
    _measuredSize = event->size();
    relayRows();
}
