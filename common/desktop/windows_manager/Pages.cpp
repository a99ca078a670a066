/*
 * Ends modal routes, asks the root window to close and sends rebuild requests along the widget
 * tree. Ending goes through ModalRoute::pop, which takes the route off the stack before it
 * returns, and DesktopConfigWidget::closeDialog follows. The root set by attach is what closeRoot
 * and popUntilRootOnGlobalContext work on.
 */
#include "common/desktop/windows_manager/Pages.h"

#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/DialogAccessibility.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/OpeningClicks.h"
#include "common/desktop/windows_manager/RouteBarrier.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
void markForRebuild(QWidget *widget)
{
    QEvent request(Pages::rebuildEvent());
    QCoreApplication::sendEvent(widget, &request);
    widget->update();
}

void rebuildBelow(QWidget *widget)
{
    // Copied first: a rebuild may replace children.
    const QObjectList children = widget->children();
    for (QObject *object : children) {
        QPointer<QWidget> child = qobject_cast<QWidget *>(object);
        if (!child)
            continue;
        // Sent rather than posted: the child has handled the request before its own children are
        // listed, so those it creates meanwhile are asked too.
        markForRebuild(child);
        if (child)
            rebuildBelow(child);
    }
}
} // namespace

NavigatorKey &NavigatorKey::instance()
{
    static NavigatorKey key;
    return key;
}

void NavigatorKey::attach(QWidget *root)
{
    _root = root;
    // A null root only clears the context; the filters already installed stay.
    if (!root)
        return;
    OpeningClicks::watch();
    RouteBarrier::watch();
    DialogAccessibility::install(root->window());
}

QEvent::Type Pages::rebuildEvent()
{
    // Registered once and kept, since another registration would give a different number and
    // handlers would no longer recognise the request.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Pages::canPop()
{
    return !ModalRoute::stack().isEmpty();
}

QList<ModalRoute *> Pages::routes()
{
    return ModalRoute::stack();
}

void Pages::pop(QWidget *context, const QVariant &data)
{
    QPointer<QWidget> guard(context);
    // The route of the context, so that a late handler of a route already ended never closes
    // a dialog opened since.
    ModalRoute *route = ModalRoute::of(context);
    // An ended route holds its content until its deferred deletion, so it is still found here and
    // its pop does nothing. The top route stands in only for a context outside any route, null
    // included.
    if (!route)
        route = ModalRoute::top();
    if (route)
        route->pop(data);
    DesktopConfigWidget::closeDialog(guard);
}

void Pages::popUntilRoot(QWidget *context)
{
    if (!context || !canPop())
        return;
    QPointer<QWidget> guard(context);
    // A route opened by a handler during a pop is popped as well.
    while (ModalRoute *route = ModalRoute::top()) {
        route->pop();
        DesktopConfigWidget::closeDialog(guard);
    }
}

void Pages::popUntilRootOnGlobalContext()
{
    popUntilRoot(navigatorKey.currentContext());
}

void Pages::closeRoot()
{
    QWidget *root = navigatorKey.currentContext();
    if (!root)
        return;
    QMetaObject::invokeMethod(
        root->window(),
        [window = QPointer<QWidget>(root->window())] {
            if (window)
                window->close();
        },
        Qt::QueuedConnection);
}

void Pages::rebuildAllChildren(QWidget *context)
{
    if (context)
        rebuildBelow(context);
}

void Pages::rebuildAncestor(QWidget *context)
{
    if (!context)
        return;
    // The context itself gets no request. Parents are followed across windows, so from a dialog's
    // content the walk goes on to the windows under it.
    QPointer<QWidget> ancestor = context->parentWidget();
    while (ancestor) {
        QWidget *next = ancestor->parentWidget();
        markForRebuild(ancestor);
        ancestor = next;
    }
}
