#pragma once

#include "common/widgets/kit/TextStyle.h"
#include "common/widgets/menu/ZuMenuItem.h"
#include "common/widgets/scroll/IndexedScrollView.h"

#include <QList>
#include <QMargins>

#include <functional>

// What the popup list shows and how it reports: the items, the row look, and the actions
// "choose the item at an index" and "close without a choice".
struct zuMenuListOptions
{
    QList<ZuMenuItem> items;
    int highlightedIndex = 0;
    qreal rowHeight = 30;
    kit::TextStyle textStyle;
    bool hideItemsIcons = false;
    bool multiLinesItemsText = true;
    QMargins rowContentPadding{0, 0, 20, 0};
    // The rows react to the pointer (hover and click); the keyboard works either way.
    bool enabled = true;
    std::function<void(int)> onChoose;
    std::function<void()> onClose;
};

// The rows of the popup menu, painted: one slot per item (the row and the separator below
// it), the highlighted row, icons and captions. Takes the keyboard while the popup is open.
class zuMenuList : public IndexedScrollView
{
    Q_OBJECT
public:
    using Options = zuMenuListOptions;

    explicit zuMenuList(Options options, QWidget *parent = nullptr);

    const Options &options() const { return _options; }
    int highlightedIndex() const { return _highlighted; }
    int itemCount() const { return static_cast<int>(_options.items.size()); }
    // Highlight move: the index, then the scroll check on it, then a repaint.
    void moveHighlight(int index);
    // Chooses the item at `index` (onChoose), as a click on its row does.
    void choose(int index);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintRow(QPainter &painter, int index, const QRectF &slot) const;

    Options _options;
    int _highlighted = 0;
    int _pressed = -1;
};
