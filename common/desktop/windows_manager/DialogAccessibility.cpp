#include "common/desktop/windows_manager/DialogAccessibility.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

namespace {

// A route: a modal dialog, named by its window title.
class RouteAccessible : public QAccessibleWidget
{
public:
    explicit RouteAccessible(QWidget *route)
        : QAccessibleWidget(route, QAccessible::Dialog)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// The root window: disabled for as long as a dialog blocks it.
class BlockableWindowAccessible : public QAccessibleWidget
{
public:
    explicit BlockableWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (RouteBarrier::isBlocked(widget())) {
            state.disabled = true;
            state.focusable = false;
            state.active = false;
        }
        return state;
    }
};

bool isRootWindow(const QObject *object)
{
    const QWidget *root = navigatorKey.currentContext();
    return root && object == root->window();
}

QAccessibleInterface *dialogAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow() ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (qobject_cast<ModalRoute *>(widget))
        return new RouteAccessible(widget);
    if (isRootWindow(widget))
        return new BlockableWindowAccessible(widget);
    return nullptr;
}

// Tells assistive technologies when the root window becomes blocked or free again.
void tellBlockedState()
{
    static bool wasBlocked = false;
    QWidget *root = navigatorKey.currentContext();
    const bool blocked = root && RouteBarrier::isBlocked(root->window());
    if (blocked == wasBlocked || !root)
        return;
    wasBlocked = blocked;
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(root->window(), changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

namespace DialogAccessibility {

void install(QWidget *root)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&dialogAccessible);
        QObject::connect(&RouteBarrier::instance(), &RouteBarrier::changed,
                         &RouteBarrier::instance(), &tellBlockedState);
    }
    if (!root || !root->isWindow())
        return;
    // The toolkit keeps the first description it made of an object.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(root);
    if (made && !dynamic_cast<BlockableWindowAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace DialogAccessibility
