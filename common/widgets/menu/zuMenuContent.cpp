/*
 * Builds the fixed-size body of the popup: a card with the item list in it, surrounded by room for
 * the shadow.
 */
#include "common/widgets/menu/zuMenuContent.h"

#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <cmath>

zuMenuContent::zuMenuContent(zuMenuListOptions options, QSizeF cardSize, QWidget *parent)
    : QWidget(parent)
{
    _list = new zuMenuList(std::move(options));
    _card = new ZuCardContainer({.style = zuContainerStyle::normal,
                                 .color = zuMenuStyle::background,
                                 .margin = shadowMargins(),
                                 .padding = QMargins(0, 1, 0, 1),
                                 .borderRadius = zuMenuStyle::cornerRadius,
                                 .shadowColor = zuMenuStyle::shadowColor,
                                 .shadowOffset = QPointF(0, zuMenuStyle::shadowOffsetY),
                                 .shadowBlurRadius = zuMenuStyle::shadowBlur,
                                 .child = _list,
                                 .enableInkWell = false,
                                 .enableFocusGroup = false},
                                this);
    // cardSize is the card alone, so the widget grows by the same margins the container was given.
    // The container's geometry is set once here and does not follow a later resize.
    const QSize card(qRound(cardSize.width()), qRound(cardSize.height()));
    resize(card.grownBy(shadowMargins()));
    _card->setGeometry(rect());
}

// The shadow is shifted down, so the bottom gets the offset on top of the blur: a blur extent of
// 4.5 and an offset of 3 give sides of 5 and a bottom of 8.
QMargins zuMenuContent::shadowMargins()
{
    const int blur = static_cast<int>(std::ceil(gfx::blurExtent(zuMenuStyle::shadowBlur)));
    const int offset = static_cast<int>(std::ceil(zuMenuStyle::shadowOffsetY));
    return QMargins(blur, blur, blur, blur + offset);
}

QRect zuMenuContent::cardRect() const
{
    return rect().marginsRemoved(shadowMargins());
}
