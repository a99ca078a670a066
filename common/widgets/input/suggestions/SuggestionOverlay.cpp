#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/KitTheme.h"
#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb cardColor = 0xFFF5F5F5;
constexpr QRgb shadowColor = 0x32000000;
constexpr qreal shadowBlur = 6;
constexpr QPointF suggestionShadowOffset{0, 3};
constexpr QRgb highlightColor = 0xFF448AFF;
constexpr QRgb suggestionTextColor = 0xFF141414;
constexpr QRgb thumbColor = 0x55000000;
constexpr qreal textSize = 12;
constexpr int cellInset = 5;
constexpr int rowsPerWheelNotch = 3;

int shadowMargin()
{
    return static_cast<int>(std::ceil(gfx::blurExtent(shadowBlur) + suggestionShadowOffset.y()));
}

} // namespace

// The shadow under the card: a sibling below it that lets every pointer event through.
class SuggestionShadow : public QWidget
{
public:
    explicit SuggestionShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int m = shadowMargin();
        gfx::paintBoxShadow(painter, QRectF(rect().adjusted(m, m, -m, -m)), 0, shadowColor,
                            suggestionShadowOffset, shadowBlur);
    }
};

// The card with the rows: paints the rows in view and takes clicks, the wheel and the pointer.
class SuggestionListView : public QWidget
{
public:
    explicit SuggestionListView(SuggestionOverlay *overlay, QWidget *parent)
        : QWidget(parent)
        , _overlay(overlay)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_NoMousePropagation);
        _scroll = new QVariantAnimation(this);
        _scroll->setEasingCurve(ZuAnimatedRotation::standardEase());
        connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _offset = v.toReal();
            update();
        });
    }

    qreal offset() const { return _offset; }
    qreal maxOffset() const
    {
        return std::max<qreal>(0, _overlay->rowCount() * SuggestionOverlay::rowHeight - height());
    }
    void clampOffset()
    {
        const qreal clamped = std::clamp<qreal>(_offset, 0, maxOffset());
        if (clamped != _offset) {
            _scroll->stop();
            _offset = clamped;
        }
    }
    void animateTo(qreal target, int ms)
    {
        target = std::clamp<qreal>(target, 0, maxOffset());
        _scroll->stop();
        _scroll->setDuration(std::max(1, ms));
        _scroll->setStartValue(_offset);
        _scroll->setEndValue(target);
        kit::runAnimation(*_scroll);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(cardColor));
        const SuggestionOverlay::RowPainter &paintRow = _rowPainter();
        const int h = SuggestionOverlay::rowHeight;
        const int count = _overlay->rowCount();
        const int first = std::max(0, static_cast<int>(_offset) / h);
        for (int i = first; i < count; ++i) {
            const int top = i * h - static_cast<int>(std::lround(_offset));
            if (top >= height())
                break;
            const QRect row(0, top, width(), h);
            if (paintRow)
                paintRow(painter, row, i, i == _overlay->highlight());
        }
        // A thin thumb shows where the view lies in a list longer than the card.
        if (maxOffset() > 0) {
            const qreal total = count * h;
            const qreal thumbHeight = std::max<qreal>(20, height() * height() / total);
            const qreal top = (height() - thumbHeight) * (_offset / maxOffset());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(thumbColor));
            painter.drawRoundedRect(QRectF(width() - 6, top + 2, 4, thumbHeight - 4), 2, 2);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        _pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().y()) : -1;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        const int row = rowAt(event->position().y());
        if (event->button() != Qt::LeftButton || row < 0 || row != std::exchange(_pressedRow, -1))
            return;
        if (const auto onRowClicked = _overlay->onRowClicked)
            onRowClicked(row);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        event->accept();
        const qreal step =
            -event->angleDelta().y() / 120.0 * rowsPerWheelNotch * SuggestionOverlay::rowHeight;
        _scroll->stop();
        _offset = std::clamp<qreal>(_offset + step, 0, maxOffset());
        update();
    }

    void enterEvent(QEnterEvent *) override
    {
        if (!std::exchange(_inside, true))
            if (const auto onPointerInside = _overlay->onPointerInside)
                onPointerInside(true);
    }

    void leaveEvent(QEvent *) override
    {
        if (std::exchange(_inside, false))
            if (const auto onPointerInside = _overlay->onPointerInside)
                onPointerInside(false);
    }

private:
    friend class SuggestionOverlay;
    const SuggestionOverlay::RowPainter &_rowPainter() const { return _painter; }

    int rowAt(qreal y) const
    {
        if (y < 0 || y >= height())
            return -1;
        const int row = static_cast<int>((y + _offset) / SuggestionOverlay::rowHeight);
        return row < _overlay->rowCount() ? row : -1;
    }

    SuggestionOverlay *_overlay;
    SuggestionOverlay::RowPainter _painter;
    QVariantAnimation *_scroll = nullptr;
    qreal _offset = 0;
    int _pressedRow = -1;
    bool _inside = false;
};

SuggestionOverlay::SuggestionOverlay(QWidget *anchor)
    : QObject(anchor)
    , _anchor(anchor)
{
    _window = anchor->window();
    _shadow = new SuggestionShadow(_window);
    _list = new SuggestionListView(this, _window);
    _shadow->hide();
    _list->hide();
    watchAncestors();
}

SuggestionOverlay::~SuggestionOverlay()
{
    setWatchPressesOutside(false);
    delete _list;
    delete _shadow;
}

void SuggestionOverlay::setRowPainter(RowPainter painter)
{
    if (_list)
        _list->_painter = std::move(painter);
}

void SuggestionOverlay::setRows(int count, int highlight)
{
    _count = std::max(0, count);
    _highlight = highlight;
    if (_list) {
        _list->clampOffset();
        _list->update();
    }
}

void SuggestionOverlay::setPlacement(QPoint offset, QSize size)
{
    _offset = offset;
    _size = size;
    place();
}

qreal SuggestionOverlay::scrollOffset() const
{
    return _list ? _list->offset() : 0;
}

qreal SuggestionOverlay::maxScrollOffset() const
{
    return _list ? _list->maxOffset() : 0;
}

bool SuggestionOverlay::isLaidOut() const
{
    return _list && _list->isVisible() && _list->height() > 0;
}

void SuggestionOverlay::animateScrollTo(qreal target, int ms)
{
    if (_list)
        _list->animateTo(target, ms);
}

QWidget *SuggestionOverlay::listWidget() const
{
    return _list;
}

void SuggestionOverlay::dismiss()
{
    setWatchPressesOutside(false);
    onRowClicked = nullptr;
    onPointerInside = nullptr;
    onPressOutside = nullptr;
    _size = QSize();
    if (_list)
        _list->hide();
    if (_shadow)
        _shadow->hide();
    deleteLater();
}

void SuggestionOverlay::setWatchPressesOutside(bool on)
{
    if (on == _watchPresses)
        return;
    _watchPresses = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void SuggestionOverlay::watchAncestors()
{
    for (const QPointer<QWidget> &w : std::as_const(_watched))
        if (w)
            w->removeEventFilter(this);
    _watched.clear();
    for (QWidget *w = _anchor; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        _watched << w;
        if (w->isWindow())
            break;
    }
}

void SuggestionOverlay::place()
{
    if (!_anchor || !_list || !_shadow)
        return;
    if (_anchor->window() != _window) {
        // The anchor moved to another window: the card follows it there.
        _window = _anchor->window();
        _shadow->setParent(_window);
        _list->setParent(_window);
    }
    const bool shown = _anchor->isVisible() && _size.width() > 0 && _size.height() > 0;
    if (!shown) {
        _list->hide();
        _shadow->hide();
        return;
    }
    const QPoint topLeft = _anchor->mapTo(_window, QPoint(0, 0)) + _offset;
    const QRect card(topLeft, _size);
    const int m = shadowMargin();
    _shadow->setGeometry(card.adjusted(-m, -m, m, m));
    _list->setGeometry(card);
    _list->clampOffset();
    _shadow->show();
    _list->show();
    _shadow->raise();
    _list->raise();
    _list->update();
}

bool SuggestionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (_watchPresses && onPressOutside) {
            auto *target = qobject_cast<QWidget *>(watched);
            if (target && _list && target != _list.data() && !_list->isAncestorOf(target)) {
                const auto callback = onPressOutside;
                callback(target);
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (_watched.contains(qobject_cast<QWidget *>(watched)))
            place();
        break;
    case QEvent::ParentChange:
        if (_watched.contains(qobject_cast<QWidget *>(watched))) {
            watchAncestors();
            place();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SuggestionOverlay::paintRowBackground(QPainter &painter, const QRect &row, bool highlighted)
{
    if (highlighted)
        painter.fillRect(row, QColor::fromRgba(highlightColor));
}

void SuggestionOverlay::paintTextCell(QPainter &painter, const QRect &cell, const QString &text,
                                      bool highlighted)
{
    const QFont font = kit::font(textSize, highlighted ? 700 : 400);
    const QRect area = cell.adjusted(cellInset, 0, -cellInset, 0);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(highlighted ? 0xFFFFFFFF : suggestionTextColor));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
}
