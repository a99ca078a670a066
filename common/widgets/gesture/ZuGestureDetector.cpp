#include "common/widgets/gesture/ZuGestureDetector.h"

#include "common/widgets/gesture/GestureCore.h"

#include <QPainter>

ZuGestureDetector::ZuGestureDetector(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent)
    , _child(child)
{
    _core = new GestureCore(this);
    if (_child)
        _child->setParent(this);
    setOptions(std::move(options));
}

void ZuGestureDetector::setOptions(Options options)
{
    const QMargins oldPadding = _core->options().padding;
    _core->setOptions(std::move(options));
    if (oldPadding != _core->options().padding) {
        updateGeometry();
        if (_child)
            _child->setGeometry(rect().marginsRemoved(_core->options().padding));
    }
    update();
}

const ZuGestureDetector::Options &ZuGestureDetector::options() const
{
    return _core->options();
}

QSize ZuGestureDetector::sizeHint() const
{
    const QMargins p = _core->options().padding;
    const QSize inner =
        _child && !_child->isHidden() ? _child->sizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
    return inner.grownBy(p);
}

QSize ZuGestureDetector::minimumSizeHint() const
{
    const QMargins p = _core->options().padding;
    const QSize inner = _child && !_child->isHidden()
                            ? _child->minimumSizeHint().expandedTo(QSize(0, 0))
                            : QSize(0, 0);
    return inner.grownBy(p);
}

bool ZuGestureDetector::event(QEvent *event)
{
    if (_core && _core->handleEvent(event))
        return true;
    return QWidget::event(event);
}

void ZuGestureDetector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ZuGestureDetectorPainter::paint(painter, *_core, rect());
}

void ZuGestureDetector::resizeEvent(QResizeEvent *)
{
    if (_child)
        _child->setGeometry(rect().marginsRemoved(_core->options().padding));
}

void ZuGestureDetectorPainter::paint(QPainter &painter, const GestureCore &state,
                                     const QRectF &area)
{
    state.paint(painter, area);
}
