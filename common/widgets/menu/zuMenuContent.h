#pragma once

#include "common/widgets/menu/zuMenuList.h"

#include <QWidget>

class ZuCardContainer;

// The popup's card (0xFFF5F5F5, corners of 3, a shadow blurred 3 and offset 3 down) holding
// the list of items one pixel inside its top and bottom edges. The widget is the card plus
// room for the shadow on every side (`shadowMargins`).
class zuMenuContent : public QWidget
{
    Q_OBJECT
public:
    zuMenuContent(zuMenuListOptions options, QSizeF cardSize, QWidget *parent = nullptr);

    static QMargins shadowMargins();
    zuMenuList *list() const { return _list; }
    ZuCardContainer *card() const { return _card; }
    // The card in this widget's coordinates.
    QRect cardRect() const;

private:
    ZuCardContainer *_card = nullptr;
    zuMenuList *_list = nullptr;
};
