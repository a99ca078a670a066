/*
 * Takes a running application through a list of stops and saves a picture of each. For each stop,
 * run calls enter, polls ready, lets the layout settle, checks the dialogs for clipped buttons,
 * composes and saves the picture, then calls leave and polls restored. The waits are coroutine
 * suspensions, so the application's event loop keeps turning between polls. Problems do not end
 * the tour: they gather in _failures, which run prints at its end and the caller can read
 * afterwards.
 */
#include "Tour.h"

#include "app/shell/MainWindow.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

#include <QCoroTimer>

#include <chrono>

using namespace std::chrono_literals;

Tour::Tour(QDir output, QSize windowSize)
    : _output(std::move(output))
    , _windowSize(windowSize)
{
}

// Stops are to be added before run starts, since run keeps a reference into this list across its
// suspensions.
void Tour::add(TourStop stop)
{
    _stops.append(std::move(stop));
}

QImage Tour::shoot(MainWindow &window)
{
    // grab() renders the window and its child widgets only; dialogs and popups that are windows of
    // their own have to be painted on top below.
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const auto draw = [&](QWidget *top) {
        // Global positions are made relative to the window: with the window at (100, 50), a popup
        // at (140, 90) is painted at (40, 40).
        const QPoint at = top->mapToGlobal(QPoint(0, 0)) - origin;
        painter.drawPixmap(at, top->grab());
    };
    // The dialogs in the order they opened (the list of top-level widgets follows no stacking
    // order), then the popups over them.
    const QList<ModalRoute *> routes = ModalRoute::stack();
    for (ModalRoute *route : routes) {
        if (route->isVisible())
            draw(route);
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Routes are left out here because they are already painted; a second pass could put a
        // dialog over a popup.
        if (top == &window || !top->isVisible() || routes.contains(top))
            continue;
        draw(top);
    }
    return image;
}

namespace {

// The caption of a button of any kind; empty for a widget that is no button.
QString buttonCaption(const QWidget *widget)
{
    if (const auto *modal = qobject_cast<const ModalButton *>(widget))
        return modal->caption();
    if (const auto *message = qobject_cast<const DialogButton *>(widget))
        return message->caption();
    // An icon-only button gets a placeholder, since an empty caption would make clippedButtons
    // pass it by.
    if (const auto *pill = qobject_cast<const ZuIconButton *>(widget))
        return pill->caption() ? pill->caption()->text() : QStringLiteral("(icon)");
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

} // namespace

QStringList Tour::clippedButtons()
{
    QStringList clipped;
    for (ModalRoute *route : ModalRoute::stack()) {
        if (!route->isVisible())
            continue;
        for (QWidget *w : route->findChildren<QWidget *>()) {
            const QString caption = buttonCaption(w);
            // An empty caption stands both for a widget that is no button and for a button without
            // text.
            if (caption.isEmpty() || !w->isVisible())
                continue;
            // Cut by what holds it, or smaller than its text and margins ask for.
            const QSize hint = w->sizeHint();
            // The visible region leaves out what the parents clip away, so a button reaching past
            // its container has a smaller bounding rectangle than its own.
            const bool cut = w->visibleRegion().boundingRect() != w->rect();
            // An invalid hint asks for nothing. A hint of 120 x 32 on a button of 100 x 32 counts
            // as squeezed.
            const bool squeezed =
                hint.isValid() && (hint.width() > w->width() || hint.height() > w->height());
            if (!cut && !squeezed)
                continue;
            clipped << QStringLiteral("button \"%1\" %2 (%3 x %4, asks %5 x %6, shows %7 x %8)")
                           .arg(caption, cut ? QStringLiteral("cut") : QStringLiteral("squeezed"))
                           .arg(w->width())
                           .arg(w->height())
                           .arg(hint.width())
                           .arg(hint.height())
                           .arg(w->visibleRegion().boundingRect().width())
                           .arg(w->visibleRegion().boundingRect().height());
        }
    }
    return clipped;
}

// The arguments are held by reference across the suspensions, so a call has to be awaited in the
// same expression, as run does.
QCoro::Task<bool> Tour::poll(const std::function<bool(TourScene &)> &done, TourScene &scene,
                             int timeoutMs, const std::function<qint64(TourScene &)> &progress)
{
    QDeadlineTimer deadline(timeoutMs);
    qint64 reached = progress ? progress(scene) : 0;
    // An empty condition holds at once, so the loop below is entered only with a callable `done`.
    bool held = !done || done(scene);
    while (!held && !deadline.hasExpired()) {
        co_await QCoro::sleepFor(20ms);
        held = done(scene);
        // A loaded machine slows the work down, but it goes on.
        if (const qint64 now = progress ? progress(scene) : 0; now != reached) {
            // With a timeout of 10000 ms and a move seen at 9000 ms, the wait may last until 19000
            // ms. Without a progress function both values stay 0 and the deadline never shifts.
            reached = now;
            deadline.setRemainingTime(timeoutMs);
        }
    }
    co_return held;
}

// The scene is taken by value so that it lives in the coroutine frame; the objects it refers to
// must outlive the run.
QCoro::Task<int> Tour::run(TourScene scene)
{
    QTextStream err(stderr);
    int written = 0;
    for (const TourStop &stop : std::as_const(_stops)) {
        // A stop that cannot be set up is told and passed by: the tour goes on to the others.
        const auto attempt = [&](const char *step, const std::function<void(TourScene &)> &act) {
            try {
                // Calling an empty std::function would throw, so a step left out counts as done.
                if (act)
                    act(scene);
                return true;
            } catch (const std::exception &error) {
                _failures << stop.name + QStringLiteral(": %1 failed: ").arg(QLatin1String(step)) +
                                 QString::fromUtf8(error.what());
                return false;
            }
        };
        if (!attempt("enter", stop.enter)) {
            // A failed enter may have opened something before it threw, so leave still runs.
            attempt("leave", stop.leave);
            continue;
        }
        if (co_await poll(stop.ready, scene, stop.timeoutMs, stop.progress)) {
            // Let layouts and repaints settle.
            co_await QCoro::sleepFor(150ms);
            // Checked while the dialogs are still open, as leave closes them.
            for (const QString &clipped : clippedButtons())
                _failures << stop.name + QStringLiteral(": ") + clipped;
            const QImage picture = shoot(scene.window);
            // Taken at another size (a display smaller than the window asked for), the picture
            // does not show what the tour is for.
            if (picture.size() != _windowSize)
                _failures << stop.name + QStringLiteral(": the picture is %1 x %2, not %3 x %4")
                                             .arg(picture.width())
                                             .arg(picture.height())
                                             .arg(_windowSize.width())
                                             .arg(_windowSize.height());
            const QString file = _output.filePath(stop.name + QStringLiteral(".png"));
            if (picture.save(file))
                ++written;
            else
                _failures << stop.name + QStringLiteral(": cannot write ") + file;
        } else {
            _failures << stop.name + QStringLiteral(": state not reached");
        }
        // Also reached when the state never came, so that the next stop does not start over this
        // one's leftovers.
        attempt("leave", stop.leave);
        if (!co_await poll(stop.restored, scene, stop.timeoutMs))
            _failures << stop.name + QStringLiteral(": not put back");
        co_await QCoro::sleepFor(50ms);
    }
    for (const QString &failure : std::as_const(_failures))
        err << "screen-tour: " << failure << "\n";
    co_return written;
}
