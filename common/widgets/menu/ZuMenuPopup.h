#pragma once

#include "common/widgets/menu/zuMenuList.h"
#include "common/widgets/menu/zuMenuPlacement.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class zuMenuContent;

// The item chosen in a popup: its index in the popup's list and the item itself.
struct zuMenuChoice
{
    int index = -1;
    ZuMenuItem item;
};

// What opens a popup: the items, where it starts (main window coordinates) and lies, the index
// the anchor remembers (brought into the list) and the row look the anchor fixed.
struct zuMenuPopupRequest
{
    QList<ZuMenuItem> items;
    QPointF start;
    zuMenuPosition position = zuMenuPosition::belowright;
    int rememberedIndex = 0;
    qreal rowHeight = 30;
    kit::TextStyle textStyle = zuMenuStyle::captionStyle();
    bool hideItemsIcons = false;
    bool multiLinesItemsText = true;
    QMargins rowContentPadding = zuMenuStyle::defaultRowContentPadding;
    bool enabled = true;
};

// The popup menu's window: a Qt::Popup above everything, holding the card at a place given in
// the coordinates of the main window. A press outside the card closes it without a choice (and
// is not passed on), as do Escape and a choice of an index that holds no item. `onFinished` is
// called once, after the window has closed; the window then deletes itself.
class ZuMenuPopup : public QWidget
{
    Q_OBJECT
public:
    // `list` is given without actions (the popup sets them). `cardRect` is in `window`'s
    // coordinates.
    ZuMenuPopup(QWidget *window, zuMenuListOptions list, const QRectF &cardRect);
    ~ZuMenuPopup() override;

    // A popup placed in `window` (reserving kit::menuBarHeight at its bottom), not shown yet.
    static ZuMenuPopup *create(QWidget *window, const zuMenuPopupRequest &request);

    // Shows the window, gives the list the keyboard and scrolls the highlighted row into view.
    void open();
    zuMenuContent *content() const { return _content; }
    zuMenuList *list() const;
    // The card in the main window's coordinates.
    QRectF cardRect() const { return _cardRect; }

    std::function<void(std::optional<zuMenuChoice>)> onFinished;
    // A row chosen, told while the popup still holds the keyboard (before it closes and the
    // keyboard goes back to what opened it).
    std::function<void(const zuMenuChoice &)> onChosen;

protected:
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void finish(std::optional<zuMenuChoice> choice);

    QPointer<QWidget> _window;
    QRectF _cardRect;
    zuMenuContent *_content = nullptr;
    bool _finished = false;
};
