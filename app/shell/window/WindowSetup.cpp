/*
 * Places the main window in two passes, at once and again a delay after it is first shown. start()
 * does the first and waits for the showing, through an event filter if the widget is still hidden.
 * The delay timer then leads to setUp(), and settle() re-arms its own timer until the frame is
 * known or its looks run out.
 */
#include "app/shell/window/WindowSetup.h"

#include "common/desktop/platform/WindowManagement.h"
#include "common/widgets/kit/KitTime.h"

#include <QEvent>

WindowSetup::WindowSetup(WindowManagement &window, QWidget &widget, QSize savedSize,
                         bool savedMaximized, int delayMs, QObject *parent)
    : QObject(parent)
    , _window(window)
    , _widget(&widget)
    , _size(savedSize)
    , _maximized(savedMaximized)
    , _delayMs(delayMs)
{
    _delay = new kit::KitTimer(this);
    _delay->setSingleShot(true);
    connect(_delay, &kit::KitTimer::timeout, this, &WindowSetup::setUp);
    _settle = new kit::KitTimer(this);
    _settle->setSingleShot(true);
    connect(_settle, &kit::KitTimer::timeout, this, &WindowSetup::settle);
}

void WindowSetup::start()
{
    _window.setMinimumSize(minimumSize);
    _window.setSize(_size);
    _window.center();
    if (_widget && _widget->isVisible())
        ready();
    else if (_widget)
        _widget->installEventFilter(this);
}

bool WindowSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget && event->type() == QEvent::Show) {
        _widget->removeEventFilter(this);
        ready();
    }
    // The event is only observed, so the widget still handles its own showing.
    return false;
}

void WindowSetup::ready()
{
    // A second start() must not restart the delay.
    if (_armed)
        return;
    _armed = true;
    _delay->start(_delayMs);
}

void WindowSetup::setUp()
{
    if (!_widget)
        return;
    _window.setSize(_size);
    _window.center();
    if (_maximized)
        _window.maximize();
    _window.show();
    _window.focus();
    // A maximised window fills its display: there is nothing to centre.
    if (!_maximized) {
        _window.center();
        // The first look is immediate, so 40 looks leave 39 timed ones: about 39 x 50 = 1950 ms at
        // most.
        _looksLeft = settleLooks;
        settle();
    }
    // Reported even while looks for the frame are still pending.
    _done = true;
    emit finished();
}

void WindowSetup::settle()
{
    if (!_widget)
        return;
    if (_window.isFramed()) {
        _window.setSize(_size);
        _window.center();
        _window.keepFrameOnScreen();
        return;
    }
    if (--_looksLeft > 0)
        _settle->start(settleLookMs);
    else
        _window.keepFrameOnScreen();
}
