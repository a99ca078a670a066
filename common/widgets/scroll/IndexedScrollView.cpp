#include "common/widgets/scroll/IndexedScrollView.h"

#include "common/widgets/kit/KitTime.h"

#include <QEasingCurve>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int scrollBarWidth = 8;
constexpr int wheelRows = 3;

// A thin translucent bar over the right edge of the rows, as desktop lists draw it.
const char *barStyle = "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 90);"
                       " border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::handle:vertical:hover { background: rgba(0, 0, 0, 140); }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }";

} // namespace

IndexedScrollView::IndexedScrollView(QWidget *parent)
    : QWidget(parent)
{
    _bar = new QScrollBar(Qt::Vertical, this);
    _bar->setStyleSheet(QLatin1String(barStyle));
    _bar->setFocusPolicy(Qt::NoFocus);
    _bar->hide();
    connect(_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!_syncing)
            setOffset(value);
    });

    _scroll = new QVariantAnimation(this);
    _scroll->setDuration(scrollDurationMs);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyOffset(value.toReal()); });
}

void IndexedScrollView::setRowCount(int count)
{
    _count = std::max(0, count);
    applyOffset(_offset);
}

void IndexedScrollView::setRowPitch(qreal pitch)
{
    _pitch = std::max<qreal>(1, pitch);
    applyOffset(_offset);
}

void IndexedScrollView::setTail(qreal tail)
{
    _tail = std::max<qreal>(0, tail);
    applyOffset(_offset);
}

qreal IndexedScrollView::contentHeight() const
{
    return _count == 0 ? 0 : _count * _pitch + _tail;
}

qreal IndexedScrollView::maxOffset() const
{
    return std::max<qreal>(0, contentHeight() - height());
}

void IndexedScrollView::setOffset(qreal offset)
{
    _scroll->stop();
    applyOffset(offset);
}

void IndexedScrollView::applyOffset(qreal offset)
{
    _offset = std::clamp<qreal>(offset, 0, maxOffset());
    syncBar();
    viewChanged();
    update();
}

void IndexedScrollView::syncBar()
{
    const int max = static_cast<int>(std::ceil(maxOffset()));
    _syncing = true;
    _bar->setRange(0, max);
    _bar->setPageStep(std::max(1, height()));
    _bar->setSingleStep(static_cast<int>(std::ceil(_pitch)));
    _bar->setValue(qRound(_offset));
    _syncing = false;
    _bar->setGeometry(width() - scrollBarWidth, 0, scrollBarWidth, height());
    _bar->setVisible(max > 0 && _pointerOver);
    _bar->raise();
}

bool IndexedScrollView::isAttached() const
{
    return isVisible() && height() > 0 && width() > 0;
}

IndexedScrollView::Range IndexedScrollView::visibleRange() const
{
    if (!isAttached() || _count == 0)
        return {};
    const int first = static_cast<int>(std::floor(_offset / _pitch));
    if (first >= _count)
        return {};
    // The bottom edge itself belongs to the row below it, which is not visible.
    const qreal bottom = _offset + height();
    int last = static_cast<int>(std::ceil(bottom / _pitch)) - 1;
    last = std::clamp(last, first, _count - 1);
    return {first, last};
}

int IndexedScrollView::pageStep() const
{
    const Range range = visibleRange();
    return range.isEmpty() ? 1 : range.last - range.first;
}

int IndexedScrollView::indexAt(QPointF position) const
{
    if (position.x() < 0 || position.x() >= width() || position.y() < 0 || position.y() >= height())
        return -1;
    const int index = static_cast<int>(std::floor((position.y() + _offset) / _pitch));
    return index >= 0 && index < _count ? index : -1;
}

QRectF IndexedScrollView::rowRect(int index) const
{
    return QRectF(0, index * _pitch - _offset, width(), _pitch);
}

void IndexedScrollView::animateToIndex(int index)
{
    const qreal target = std::clamp<qreal>(index * _pitch, 0, maxOffset());
    _scroll->stop();
    _scroll->setCurrentTime(0);
    _scroll->setStartValue(_offset);
    _scroll->setEndValue(target);
    kit::runAnimation(*_scroll);
}

bool IndexedScrollView::isScrolling() const
{
    return _scroll->state() == QAbstractAnimation::Running;
}

void IndexedScrollView::scrollCheck(int target)
{
    if (target < 0 || target >= _count || !isAttached())
        return;
    const Range range = visibleRange();
    if (range.isEmpty() || range.first == range.last)
        return;
    if (target <= range.first)
        animateToIndex(target);
    else if (target >= range.last)
        animateToIndex(target - (range.last - range.first) + 1);
}

void IndexedScrollView::resizeEvent(QResizeEvent *)
{
    applyOffset(_offset);
}

void IndexedScrollView::enterEvent(QEnterEvent *)
{
    _pointerOver = true;
    syncBar();
}

void IndexedScrollView::leaveEvent(QEvent *)
{
    _pointerOver = false;
    syncBar();
}

void IndexedScrollView::showEvent(QShowEvent *)
{
    applyOffset(_offset);
}

void IndexedScrollView::wheelEvent(QWheelEvent *event)
{
    if (maxOffset() <= 0) {
        event->ignore();
        return;
    }
    qreal delta = 0;
    if (!event->pixelDelta().isNull())
        delta = -event->pixelDelta().y();
    else
        delta = -event->angleDelta().y() / 120.0 * wheelRows * _pitch;
    setOffset(_offset + delta);
    event->accept();
}
