#include "Tour.h"

#include "app/shell/MainWindow.h"
#include "common/desktop/windows_manager/ModalRoute.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

#include <QCoroTimer>

#include <chrono>

using namespace std::chrono_literals;

Tour::Tour(QDir output)
    : _output(std::move(output))
{
}

void Tour::add(TourStop stop)
{
    _stops.append(std::move(stop));
}

QImage Tour::shoot(MainWindow &window)
{
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const auto draw = [&](QWidget *top) {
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
        if (top == &window || !top->isVisible() || routes.contains(top))
            continue;
        draw(top);
    }
    return image;
}

QCoro::Task<int> Tour::run(TourScene scene)
{
    QTextStream err(stderr);
    int written = 0;
    for (const TourStop &stop : std::as_const(_stops)) {
        if (stop.enter)
            stop.enter(scene);
        QDeadlineTimer deadline(stop.timeoutMs);
        bool reached = !stop.ready || stop.ready(scene);
        while (!reached && !deadline.hasExpired()) {
            co_await QCoro::sleepFor(20ms);
            reached = stop.ready(scene);
        }
        if (reached) {
            // Let layouts and repaints settle.
            co_await QCoro::sleepFor(150ms);
            const QString file = _output.filePath(stop.name + QStringLiteral(".png"));
            if (shoot(scene.window).save(file))
                ++written;
            else
                _failures << stop.name + QStringLiteral(": cannot write ") + file;
        } else {
            _failures << stop.name + QStringLiteral(": state not reached");
        }
        if (stop.leave)
            stop.leave(scene);
        co_await QCoro::sleepFor(50ms);
    }
    for (const QString &failure : std::as_const(_failures))
        err << "screen-tour: " << failure << "\n";
    co_return written;
}
