/*
 * Sends hand-built mouse events straight to a widget and drains the event queue, so that tests can
 * drive a drag step by step.
 */
#include "DatesTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
void send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    // A move is caused by no button, so the held one appears only in `buttons`.
    QMouseEvent event(type, local, widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

void pressAt(QWidget *widget, QPoint at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void moveTo(QWidget *widget, QPoint at)
{
    send(widget, QEvent::MouseMove, at, Qt::LeftButton);
}

void releaseAt(QWidget *widget, QPoint at)
{
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void settleEvents()
{
    // Handling one round can post more work, hence several passes. Deferred deletions are sent
    // explicitly because processEvents() alone leaves them pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
