/*
 * Paints one line of text on the bar's own surface and keeps a replaceable row of widgets at its
 * right edge. The text is drawn directly in paintEvent, while the widgets sit in a nested layout
 * behind a stretch that pushes them to the right. They are tracked through guarded pointers, so
 * one destroyed elsewhere drops out of the list that is handed back.
 */
#include "common/desktop/frame/DesktopStateBar.h"

#include "common/widgets/kit/KitTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int sideSpace = 10;
constexpr int stateTextSize = 12;
} // namespace

DesktopStateBar::DesktopStateBar(QString text, QList<QWidget *> rightElements, QWidget *parent)
    : QWidget(parent)
    , _text(std::move(text))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, sideSpace, 0);
    row->setSpacing(0);
    row->addStretch(1);
    _right = new QHBoxLayout();
    _right->setContentsMargins(0, 0, 0, 0);
    _right->setSpacing(0);
    row->addLayout(_right);
    setRightElements(std::move(rightElements));
}

void DesktopStateBar::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    update();
}

void DesktopStateBar::setRightElements(QList<QWidget *> elements)
{
    // The old widgets are destroyed before the new ones are added, so the new list must not hold a
    // widget already in the bar.
    for (const QPointer<QWidget> &old : std::as_const(_elements))
        delete old.data();
    _elements.clear();
    for (QWidget *element : elements) {
        _right->addWidget(element, 0, Qt::AlignVCenter);
        _elements.append(element);
    }
}

QList<QWidget *> DesktopStateBar::rightElements() const
{
    QList<QWidget *> elements;
    for (const QPointer<QWidget> &element : _elements) {
        if (element)
            elements.append(element);
    }
    return elements;
}

void DesktopStateBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(background));
    painter.setFont(kit::font(stateTextSize));
    painter.setPen(QColor::fromRgba(textColor));
    painter.drawText(rect().adjusted(sideSpace, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, _text);
}
