#include "common/desktop/windows_manager/RouteBarrier.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

RouteBarrier::RouteBarrier(QObject *parent)
    : QObject(parent)
{
}

void RouteBarrier::watch()
{
    static QPointer<RouteBarrier> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new RouteBarrier(app);
    app->installEventFilter(filter);
}

bool RouteBarrier::isBelowTopRoute(const QWidget *window)
{
    const QList<ModalRoute *> routes = ModalRoute::stack();
    if (routes.isEmpty() || !window)
        return false;
    // A window opened from the top route belongs to it.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == routes.last())
            return false;
    }
    const QWidget *root = navigatorKey.currentContext();
    return (root && window == root->window()) ||
           routes.contains(qobject_cast<ModalRoute *>(const_cast<QWidget *>(window)));
}

bool RouteBarrier::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType() || (type != QEvent::WindowActivate && !isUserInput(type)))
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!isBelowTopRoute(window))
        return false;
    if (type != QEvent::WindowActivate)
        return true;
    // From the event loop: the activation under way ends first.
    QTimer::singleShot(0, this, [] {
        if (ModalRoute *top = ModalRoute::top())
            top->activateWindow();
    });
    return false;
}
