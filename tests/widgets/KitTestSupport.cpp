#include "KitTestSupport.h"

#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

void KitWidgetTest::SetUp()
{
    kit::setImmediateAnimations(true);
    _clock = std::make_unique<kit::ManualClock>();
    _host = std::make_unique<QWidget>();
    _host->setAutoFillBackground(true);
    QPalette palette = _host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    _host->setPalette(palette);
    _host->resize(600, 400);
}

void KitWidgetTest::TearDown()
{
    _host.reset();
    _clock.reset();
    kit::setImmediateAnimations(false);
}

void KitWidgetTest::placeWidget(QWidget *widget, QSize size)
{
    widget->setParent(_host.get());
    widget->move(0, 0);
    widget->resize(size.isValid() ? size : widget->sizeHint());
    widget->show();
    if (!_host->isVisible()) {
        _host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(_host.get()));
    }
    // The pointer starts away from the controls under test.
    leave(widget);
    for (QWidget *child : widget->findChildren<QWidget *>())
        leave(child);
}

QRgb pixelAt(const QImage &image, QPoint at)
{
    return image.pixel(at);
}

QRgb pixelAt(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixel(at);
}

bool anyPixel(const QImage &image, const QRect &area, QRgb color)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == color)
                return true;
    return false;
}

bool anyPixelOtherThan(const QImage &image, const QRect &area, QRgb color)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != color)
                return true;
    return false;
}

void hover(QWidget *widget, QPoint at)
{
    const QPoint local = at.x() < 0 ? widget->rect().center() : at;
    // The offscreen platform does not always send the enter (it may believe the pointer is
    // already there); the controls ignore a repeated enter.
    QEnterEvent enter(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &enter);
    QTest::mouseMove(widget, local);
}

void leave(QWidget *widget)
{
    // To a corner of the window that the tests leave empty.
    QWidget *window = widget->window();
    QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
    // The offscreen platform does not always deliver the leave of a widget the pointer was
    // over before the window was shown; the controls ignore a repeated leave.
    QEvent leaveEvent(QEvent::Leave);
    QApplication::sendEvent(widget, &leaveEvent);
}

void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}
