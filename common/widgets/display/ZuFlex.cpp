#include "common/widgets/display/ZuFlex.h"

#include <QBoxLayout>

ZuFlex::ZuFlex(const QList<QWidget *> &children, Qt::Orientation axis, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QBoxLayout(
        axis == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    for (QWidget *child : children)
        layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

EmptySpace::EmptySpace(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(10, 10);
}
