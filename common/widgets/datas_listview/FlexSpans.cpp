/*
 * Divides a row's width between fixed and flexible cells, and applies that division to widgets
 * through a Qt layout. ListRowLayout pairs each item with a flex when it is added; on setGeometry
 * it turns the items into slots, has flexSpans compute the edges and moves each item to its span.
 * The layout owns its items until takeAt hands them out.
 */
#include "common/widgets/datas_listview/FlexSpans.h"

#include "common/widgets/datas_listview/HeaderCellListView.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

std::vector<std::pair<qreal, qreal>> flexSpans(const std::vector<FlexSlot> &items, qreal width)
{
    qreal fixed = 0;
    int shares = 0;
    for (const FlexSlot &slot : items) {
        if (slot.flex >= 1)
            shares += slot.flex;
        else
            fixed += slot.natural;
    }
    // When the fixed slots alone exceed the width, the flexible ones shrink to 0 and the fixed
    // ones run past the right edge.
    const qreal room = std::max<qreal>(0, width - fixed);
    std::vector<std::pair<qreal, qreal>> spans;
    spans.reserve(items.size());
    qreal x = 0;
    for (const FlexSlot &slot : items) {
        const qreal w = slot.flex >= 1 ? room * slot.flex / shares : slot.natural;
        // Only the stored edges are rounded, while x keeps its fraction, so errors do not add up
        // and neighbours share an edge: three slots of flex 1 across 100 give 0-33, 33-67 and
        // 67-100.
        spans.emplace_back(std::round(x), std::round(x + w));
        x += w;
    }
    return spans;
}

ListRowLayout::ListRowLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ListRowLayout::~ListRowLayout()
{
    // Deleting a widget's item leaves the widget itself alone; that belongs to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ListRowLayout::addWidget(QWidget *widget, int flex)
{
    addChildWidget(widget);
    _entries.append({new QWidgetItem(widget), flex});
    invalidate();
}

void ListRowLayout::addItem(QLayoutItem *item)
{
    // The flex is copied here, once, when the item is added.
    int flex = 0;
    if (const auto *cell = qobject_cast<HeaderCellListView *>(item->widget()))
        flex = cell->flex();
    _entries.append({item, flex});
}

int ListRowLayout::count() const
{
    return static_cast<int>(_entries.size());
}

QLayoutItem *ListRowLayout::itemAt(int index) const
{
    return index >= 0 && index < _entries.size() ? _entries[index].item : nullptr;
}

QLayoutItem *ListRowLayout::takeAt(int index)
{
    if (index < 0 || index >= _entries.size())
        return nullptr;
    // Ownership of the item passes to the caller.
    return _entries.takeAt(index).item;
}

QSize ListRowLayout::sizeHint() const
{
    QSize size(0, 0);
    for (const Entry &entry : _entries) {
        const QSize hint = entry.item->sizeHint();
        size.rwidth() += hint.width();
        size.setHeight(std::max(size.height(), hint.height()));
    }
    return size;
}

QSize ListRowLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const Entry &entry : _entries) {
        // Flexible cells may shrink to nothing, so only fixed ones claim width, and they claim
        // their full size hint because setGeometry gives them exactly that.
        if (entry.flex < 1)
            size.rwidth() += entry.item->sizeHint().width();
        size.setHeight(std::max(size.height(), entry.item->minimumSize().height()));
    }
    return size;
}

void ListRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    std::vector<FlexSlot> widths;
    widths.reserve(_entries.size());
    for (const Entry &entry : _entries)
        widths.push_back({entry.flex, static_cast<qreal>(entry.item->sizeHint().width())});
    const auto spans = flexSpans(widths, rect.width());
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        const auto [left, right] = spans[std::size_t(i)];
        _entries[i].item->setGeometry(QRect(rect.left() + static_cast<int>(left), rect.top(),
                                            static_cast<int>(right - left), rect.height()));
    }
}
