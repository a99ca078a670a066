#include "InputTestSupport.h"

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
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QRgb grabbedPixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixel(at);
}
