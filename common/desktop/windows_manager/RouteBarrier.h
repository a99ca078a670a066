#pragma once

#include <QObject>

class QWidget;

// Makes the routes modal by a filter of the application's events rather than by the toolkit's
// modality: the toolkit drops every close request the platform makes for a window it holds
// blocked under a modal one, and the main window's close button must end the application
// whatever dialog is open. While a route is open, the main window and the routes under the top
// one get no input (pointer, wheel, keys, context menus, touch, drops), and one of them
// activated hands the activation on to the top route. A window opened from the top route (a
// popup of its content, a file dialog) is the top route's. Installed with the first route; UI
// thread only.
class RouteBarrier : public QObject
{
    Q_OBJECT
public:
    static void watch();
    // Whether `window` lies under the top route (the main window, or a route under the top).
    static bool isBelowTopRoute(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RouteBarrier(QObject *parent);
};
