#pragma once

#include <QPointer>
#include <QWidget>

class ZuText;

// The badge of a `ZuText`, painted in a widget of its own so that it can stand out of the
// caption's bounds: a sibling of the caption, stacked above it, following its place and
// visibility, transparent for the pointer. A caption without a parent holds its badge itself
// (the badge is then clipped to the caption). Created and deleted by its caption.
class ZuTextBadge : public QWidget
{
public:
    explicit ZuTextBadge(ZuText *owner);

    // Follows the caption: parent, geometry (`area`, in caption coordinates), visibility.
    void follow(const QRect &area, bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ZuText> _owner;
    QPoint _origin; // the badge's top-left in caption coordinates
};
