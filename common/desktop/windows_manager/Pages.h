#pragma once

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class ModalRoute;

// The key of the application's root: its current context is the main window once the shell
// has attached it (none before the first frame). Attaching a root installs the dialogs' watches
// of the application's events (RouteBarrier, OpeningClicks) and their accessible descriptions,
// so that they hold from the first press of the run on, before any dialog has opened.
class NavigatorKey
{
public:
    static NavigatorKey &instance();

    void attach(QWidget *root);
    QWidget *currentContext() const { return _root; }

private:
    QPointer<QWidget> _root;
};

inline NavigatorKey &navigatorKey = NavigatorKey::instance();

// Navigation over the kit's stack of modal routes, and explicit rebuild requests.
//
// A rebuild request is the event `Pages::rebuildEvent()` sent to each widget concerned (and an
// update()); a widget with a rebuild step of its own (a form that redraws its fields with
// their error state) handles it in `event()`.
class Pages
{
public:
    // Ends the route that holds the context (the top route when the context lies in none)
    // with `data` for its awaiters, then, in every case, DesktopConfigWidget::closeDialog.
    // A context whose route has already ended pops nothing.
    static void pop(QWidget *context, const QVariant &data = {});
    // Pops every route, top first, clearing the dialog-shown flag after each; nothing when the
    // context is absent or no route is open.
    static void popUntilRoot(QWidget *context);
    // popUntilRoot on the root's context; nothing while the root is not attached.
    static void popUntilRootOnGlobalContext();
    // Asks the root's window to close, as its own close button does, from the event loop
    // (nothing while the root is not attached): a dialog's window passes on the platform's
    // close requests it gets this way.
    static void closeRoot();

    // Sends the rebuild request to every widget below the context, depth first (each child,
    // then its own children).
    static void rebuildAllChildren(QWidget *context);
    // Sends the rebuild request to every ancestor of the context, nearest first.
    static void rebuildAncestor(QWidget *context);

    static bool canPop();
    // The open routes, bottom first.
    static QList<ModalRoute *> routes();

    static QEvent::Type rebuildEvent();
};
