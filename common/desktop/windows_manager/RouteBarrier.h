#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Makes the dialogs modal by a filter of the application's events rather than by the toolkit's
// modality: the toolkit drops every close request the platform makes for a window it holds
// blocked under a modal one, and the main window's close button must end the application
// whatever dialog is open (a file dialog included).
//
// The window on top takes the input: the last window held modal (a file dialog) while it is
// shown, else the top route. Every other window of the application's stack (the main window,
// the routes and held windows under the top, and the windows opened from them, such as the
// main window's menus) gets no input (pointer, wheel, keys, context menus, touch, drops), and
// one of them activated hands the activation on to the top. A window opened from the top (a
// popup of its content, a file dialog asked from it) is the top's. Installed once, with the
// application's root or the first dialog; UI thread only.
class RouteBarrier : public QObject
{
    Q_OBJECT
public:
    // The one barrier; created (and installed on the application) on first use.
    static RouteBarrier &instance();
    static void watch();

    // Holds `window` (a top-level shown now, or a dialog that the platform shows in a window of
    // its own) modal over the whole application until it is released, hidden or destroyed.
    static void holdModal(QWidget *window);
    static void releaseModal(QWidget *window);
    // Closes the windows held modal (each as its own close does: a file dialog is cancelled).
    static void closeHeldWindows();

    // The window that takes the input now; null when no dialog is open.
    static QWidget *top();
    // Whether `window` takes no input now: it lies under the top (see above).
    static bool isBlocked(const QWidget *window);

    // Closes the popups open now (a completer's list, a menu), so that the activation a closing
    // dialog hands back is not swallowed: the toolkit drops an activation that comes while a
    // popup is open, and a dialog hidden with its popup still open left no window active.
    static void closePopups();

    // Tells the listeners of `changed` that the top may have changed (a route opened or ended).
    static void notifyChanged();

signals:
    // The top changed: a dialog opened or closed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RouteBarrier(QObject *parent);
    void release(QObject *window);

    QList<QPointer<QWidget>> _held;
};
