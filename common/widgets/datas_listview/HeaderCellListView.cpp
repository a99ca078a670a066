/*
 * Shows a column header: a centred caption that can act as a sort link, a triangle in the bottom
 * right corner for the sort direction, and an optional line on the right edge. The constructor and
 * later updates both go through setOptions, which creates or refreshes the children and then
 * places them; a resize only places them again. The caption and triangle are child widgets, so
 * paintEvent draws just the line.
 */
#include "common/widgets/datas_listview/HeaderCellListView.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/painted/ZuDrawLine.h"

#include <QPainter>

HeaderCellListView::HeaderCellListView(int flex, const QString &text, Options options,
                                       QWidget *parent)
    : QWidget(parent)
{
    setOptions(flex, text, std::move(options));
}

void HeaderCellListView::setOptions(int flex, const QString &text, Options options)
{
    _flex = flex;
    _options = std::move(options);
    // Without a callback, or when disabled, the caption is plain text in the same colour.
    const bool active = _options.onOrder && _options.enable;
    // The sort link takes Tab like the list's other actions; Space or Enter sort by it.
    ZuTextOptions caption{.enable = active,
                          .keyboardFocus = true,
                          .link = active,
                          .linkOverTextColor = linkOverColor,
                          .linkOverTextStyleDecoration = kit::TextDecoration::none,
                          .margin = QMargins(),
                          .onPressed = active ? _options.onOrder : std::function<void()>(),
                          .padding = QMargins(),
                          .textAlign = ZuTextAlign::center,
                          .textColor = captionColor,
                          .textDisableColor = captionColor,
                          .textFontSize = 12,
                          .textFontWeight = 600,
                          .textMargin = QMargins()};
    if (!_caption)
        _caption = new ZuText(text, std::move(caption), this);
    else
        _caption->setOptions(text, std::move(caption));

    const bool marked = _options.order && _options.enable;
    const ZuShapeStyles shape = _options.orderDirection == OrderDirections::asc
                                    ? ZuShapeStyles::triangledown
                                    : ZuShapeStyles::triangleup;
    // The shape is handed over at construction, so a change of direction replaces the widget; the
    // "shape" property records which one it was built with.
    if (_triangle && (!marked || _triangle->property("shape").toInt() != int(shape))) {
        delete _triangle;
        _triangle = nullptr;
    }
    if (marked && !_triangle) {
        _triangle = new ZuDrawShape(shape, this);
        _triangle->setProperty("shape", int(shape));
        // Lets presses on the triangle through to what lies beneath it.
        _triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until shown.
        _triangle->show();
    }
    setSizePolicy(_flex >= 1 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    // Needed here because a new caption or triangle may leave the cell's size unchanged, and then
    // no resize event would place them.
    placeChildren();
    update();
}

ZuText *HeaderCellListView::caption() const
{
    return _caption;
}

ZuDrawShape *HeaderCellListView::triangle() const
{
    return _triangle;
}

QSize HeaderCellListView::sizeHint() const
{
    const int border = _options.rightBorder ? 1 : 0;
    // Relies on the caption existing, which the constructor ensures through setOptions.
    return QSize(_caption->sizeHint().width() + border, cellHeight);
}

QSize HeaderCellListView::minimumSizeHint() const
{
    return QSize(_flex >= 1 ? 0 : sizeHint().width(), cellHeight);
}

void HeaderCellListView::placeChildren()
{
    const int border = _options.rightBorder ? 1 : 0;
    const QRect inside(0, 0, width() - border, height());
    const QSize caption = _caption->sizeHint();
    const int w = std::min(caption.width(), inside.width());
    const int h = std::min(caption.height(), inside.height());
    _caption->setGeometry((inside.width() - w) / 2, (inside.height() - h) / 2, w, h);
    if (_triangle) {
        const QSize box = _triangle->sizeHint();
        // QRect::right() is the last pixel inside, hence the + 1. In a cell 80 wide with a border,
        // inside covers 0 to 78, so a box 10 wide starts at 69 and ends just before the line at
        // 79.
        _triangle->setGeometry(inside.right() + 1 - box.width(), inside.bottom() + 1 - box.height(),
                               box.width(), box.height());
        _triangle->raise();
    }
}

void HeaderCellListView::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void HeaderCellListView::paintEvent(QPaintEvent *)
{
    if (!_options.rightBorder)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(borderColor));
}
