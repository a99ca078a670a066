/*
 * Keeps the last mouse press let through to a widget and swallows the clicks that a route just
 * opened refuses. For each press the filter finds the route holding the widget and asks its
 * takesPress; a refusal also marks the coming release to be swallowed. A route reads lastPress as
 * it opens, so the filter must be installed before the press that opens it.
 */
#include "common/desktop/windows_manager/OpeningClicks.h"

#include "common/desktop/windows_manager/ModalRoute.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

std::optional<OpeningClicks::Press> &lastOpeningPress()
{
    static std::optional<OpeningClicks::Press> press;
    return press;
}

// The press of the click under way was kept from its route: so is its release.
bool &openingReleaseDue()
{
    static bool due = false;
    return due;
}

} // namespace

OpeningClicks::OpeningClicks(QObject *parent)
    : QObject(parent)
{
}

void OpeningClicks::watch()
{
    static QPointer<OpeningClicks> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new OpeningClicks(app);
    app->installEventFilter(filter);
}

std::optional<OpeningClicks::Press> OpeningClicks::lastPress()
{
    return lastOpeningPress();
}

bool OpeningClicks::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick) ||
        !watched->isWidgetType())
        return false;
    if (type == QEvent::MouseButtonRelease) {
        const bool kept = openingReleaseDue();
        // The first release to reach a widget takes the mark down, so later clicks go through.
        openingReleaseDue() = false;
        return kept;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const Press press{.time = mouse->timestamp(), .button = mouse->button()};
    const ModalRoute *route = ModalRoute::of(static_cast<QWidget *>(watched));
    // With an interval of 400 ms and a route opened after a left press at 1000, a left press at
    // 1250 is kept out and one at 1400 goes through.
    if (route && !route->takesPress(press)) {
        openingReleaseDue() = true;
        return true;
    }
    // Double clicks are told from press to press of one button, as the toolkit tells them.
    if (type == QEvent::MouseButtonPress)
        lastOpeningPress() = press;
    return false;
}
