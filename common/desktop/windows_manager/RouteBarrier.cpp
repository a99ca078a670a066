/*
 * Decides which window takes the input and filters the application's events so that the windows
 * under it get none. Windows held modal form a list, the last one on top, and rank above the
 * routes; top reads both, and isBlocked climbs a window's parents to place it. The filter swallows
 * input for blocked windows and hands their activation on to the top. Changes are told through
 * `changed`, on which a route may grab again what lies under it.
 */
#include "common/desktop/windows_manager/RouteBarrier.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QApplication>
#include <QEvent>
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
    // Comes ahead of a key press to ask whether the widget wants the key for itself; a blocked one
    // must not claim it.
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

// The most popups closed in one go: a popup that refuses to close must not keep the loop going.
constexpr int mostPopups = 16;

} // namespace

RouteBarrier::RouteBarrier(QObject *parent)
    : QObject(parent)
{
}

RouteBarrier &RouteBarrier::instance()
{
    static QPointer<RouteBarrier> barrier;
    if (!barrier) {
        barrier = new RouteBarrier(QCoreApplication::instance());
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(barrier);
    }
    return *barrier;
}

void RouteBarrier::watch()
{
    if (QCoreApplication::instance())
        instance();
}

void RouteBarrier::holdModal(QWidget *window)
{
    if (!window)
        return;
    RouteBarrier &barrier = instance();
    // A window held again moves to the end, and so to the top, without a second entry.
    barrier._held.removeAll(window);
    barrier._held.append(window);
    connect(window, &QObject::destroyed, &barrier,
            [&barrier](QObject *gone) { barrier.release(gone); });
    emit barrier.changed();
}

void RouteBarrier::releaseModal(QWidget *window)
{
    if (QCoreApplication::instance())
        instance().release(window);
}

void RouteBarrier::release(QObject *window)
{
    const qsizetype before = _held.size();
    // When `destroyed` is emitted the QPointer is already null, so empty entries go along with the
    // matching one.
    _held.removeIf([window](const QPointer<QWidget> &held) { return !held || held == window; });
    // One window may be released several times, by its hiding, its destruction and releaseModal;
    // only the call that shortens the list is announced.
    if (_held.size() != before)
        emit changed();
}

void RouteBarrier::closeHeldWindows()
{
    // Copied: each close releases its window.
    const QList<QPointer<QWidget>> held = instance()._held;
    // Last held first. Each pointer is checked at its turn, as closing one window may destroy
    // another.
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        if (*it)
            (*it)->close();
    }
}

void RouteBarrier::notifyChanged()
{
    if (QCoreApplication::instance())
        emit instance().changed();
}

QWidget *RouteBarrier::top()
{
    if (QCoreApplication::instance()) {
        const QList<QPointer<QWidget>> &held = instance()._held;
        for (auto it = held.crbegin(); it != held.crend(); ++it) {
            if (*it)
                return *it;
        }
    }
    return ModalRoute::top();
}

bool RouteBarrier::isBlocked(const QWidget *window)
{
    const QWidget *above = top();
    if (!above || !window)
        return false;
    const QWidget *root = navigatorKey.currentContext();
    const QWidget *rootWindow = root ? root->window() : nullptr;
    const QList<QPointer<QWidget>> &held = instance()._held;
    // Up the windows it was opened from: the top's own windows take input; those of the main
    // window, of a route or of a held window under the top do not.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        // Tested first, because the top is itself a route or a held window and would otherwise
        // count as blocked. With two routes open, a menu of the upper one meets that route before
        // the lower one, its parent, and takes input; a menu of the lower one meets the lower
        // route and is blocked.
        if (w == above)
            return false;
        if (w == rootWindow || qobject_cast<const ModalRoute *>(w) ||
            held.contains(const_cast<QWidget *>(w)))
            return true;
    }
    // A window whose parents lead to none of these keeps its input.
    return false;
}

void RouteBarrier::closePopups()
{
    for (int i = 0; i < mostPopups; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
        // A popup can refuse close() in its closeEvent; hide() does not ask.
        if (QApplication::activePopupWidget() == popup)
            popup->hide();
    }
}

bool RouteBarrier::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWidgetType())
        return false;
    if (type == QEvent::Hide) {
        // However it was hidden, a held window stops blocking, and the next one down takes the
        // input.
        if (_held.contains(static_cast<QWidget *>(watched)))
            release(watched);
        return false;
    }
    if (type != QEvent::WindowActivate && !isUserInput(type))
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!isBlocked(window))
        return false;
    if (type != QEvent::WindowActivate)
        return true;
    // From the event loop: the activation under way ends first.
    QTimer::singleShot(0, this, [] {
        // Looked up when the timer fires, since the top may have changed or gone by then.
        if (QWidget *above = top())
            above->activateWindow();
    });
    return false;
}
