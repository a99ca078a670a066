/*
 * Places controls in an active host window, lets their posted work run, and reads back what they
 * draw or tell assistive technologies.
 */
#include "InputTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

void InputTest::SetUp()
{
    KitWidgetTest::SetUp();
    host().resize(700, 500);
    host().show();
    QApplication::setActiveWindow(&host());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host()));
}

void InputTest::showWidget(QWidget *widget, QPoint at, int width)
{
    widget->setParent(&host());
    widget->move(at);
    widget->resize(width > 0 ? width : widget->sizeHint().width(), widget->sizeHint().height());
    widget->show();
    settle();
}

void settle()
{
    QApplication::processEvents();
    // processEvents() leaves deferred deletions alone, so they are sent by hand; the pass after it
    // handles whatever those deletions posted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QRgb grabbedPixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixel(at);
}

QString toldDescription(QWidget *widget)
{
    QAccessibleInterface *told = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return told ? told->text(QAccessible::Description) : QStringLiteral("<none>");
}

ToldAsListHides::ToldAsListHides(QWidget *list)
    : _list(list)
{
    if (_list)
        _list->installEventFilter(this);
}

ToldAsListHides::~ToldAsListHides()
{
    if (_list)
        _list->removeEventFilter(this);
}

bool ToldAsListHides::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _list && event->type() == QEvent::Hide) {
        descriptions << toldDescription(QApplication::focusWidget());
    }
    // The event is only observed: returning true would keep it from the list.
    return false;
}
