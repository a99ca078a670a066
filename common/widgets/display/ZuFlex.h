#pragma once

#include <QList>
#include <QWidget>

// A centred row (horizontal) or column (vertical) of minimum size. Takes ownership of the
// controls.
class ZuFlex : public QWidget
{
    Q_OBJECT
public:
    ZuFlex(const QList<QWidget *> &children, Qt::Orientation axis, QWidget *parent = nullptr);
};

// A fixed 10 x 10 gap.
class EmptySpace : public QWidget
{
    Q_OBJECT
public:
    explicit EmptySpace(QWidget *parent = nullptr);
};
