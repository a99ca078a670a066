#pragma once

#include "common/desktop/windows_manager/OpeningClicks.h"
#include "common/desktop/windows_manager/RouteCompletion.h"
#include "common/widgets/gfx/gfxColor.h"

#include <QColor>
#include <QDialog>
#include <QMargins>
#include <QPixmap>
#include <QPointer>

#include <optional>

struct ModalRouteOptions
{
    // Painted over the whole main window behind the content.
    QRgb barrierColor = zuColors::barrierColor();
    // A click on the barrier ends the route (with no data).
    bool barrierDismissible = false;
    // Least space kept between the content and the window's edges.
    QMargins insets{};
};

// One modal route of the kit's own stack of open dialogs: a frameless, translucent QDialog laid
// over the main window, modal by the RouteBarrier, painting the barrier and holding one content
// widget (a dialog frame) centred in it. It opens without blocking (no exec()) and ends through
// `pop`, which hides it, takes it off the stack, emits `popped` and resumes the awaiters of
// `completion()` from the event loop; the route and its content are then deleted later.
//
// For the window manager it is a modal dialog of the window under it, named after its
// content's title (the content's window title, else the main window's), so that closing it
// hands the activation back to that window and lists of windows name it. Where the desktop
// composes no translucent window, it paints what lies under it (grabbed when it opens, when the
// window under it is resized and when it is on top again) before its barrier.
//
// Keys: the route handles none (QDialog's Escape-rejects and Enter-presses-default are off).
// A close request from the platform (the window manager's close, Alt+F4) is the application's
// close: it is handed to the main window, as its own close button does; only `pop` ends a
// route.
class ModalRoute : public QDialog
{
    Q_OBJECT
public:
    // Opens `content` (owned by the route) over the main window on top of the stack.
    static ModalRoute *push(QWidget *content, ModalRouteOptions options = {});

    ~ModalRoute() override;

    // Ends the route with `data`; does nothing on a route already ended.
    void pop(const QVariant &data = {});
    bool isPopped() const { return _popped; }

    QWidget *content() const { return _content; }
    const ModalRouteOptions &options() const { return _options; }
    RouteCompletion completion() const { return RouteCompletion(_state); }

    // The route holding `widget` (the widget itself or one of its ancestors); null when none.
    static ModalRoute *of(const QWidget *widget);
    // The open routes, bottom first.
    static QList<ModalRoute *> stack();
    static ModalRoute *top();

    // Lays the content out again (after its size hint changed, or the window moved).
    void relayout();

    // Whether a mouse press reaches the route: not one of the button of the last press before
    // it opened within the double-click interval after that press (the events' time), so that
    // the second click of the double click that opened it is not taken as a click in it.
    bool takesPress(const OpeningClicks::Press &press) const;

signals:
    // Emitted once, when the route ends, before the awaiters resume.
    void popped(const QVariant &data);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ModalRoute(QWidget *content, ModalRouteOptions options, QWidget *parent);
    void openOverHost();
    void placeOverHost();
    void focusContent();
    bool onBarrier(const QPointF &position) const;
    void nameAfterContent();
    // What lies under the route, painted behind the barrier where windows are not composed.
    void grabUnder();

    QPointer<QWidget> _content;
    QPointer<QWidget> _host;
    ModalRouteOptions _options;
    std::shared_ptr<RouteState> _state = std::make_shared<RouteState>();
    bool _popped = false;
    bool _barrierPressed = false;
    std::optional<OpeningClicks::Press> _openedAfter;
    bool _paintsUnder = false;
    bool _grabbing = false;
    QPixmap _under;
    QPoint _underAt;
};
