#include "common/desktop/windows_manager/OpeningClicks.h"

#include "common/desktop/windows_manager/ModalRoute.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

std::optional<quint64> &lastOpeningPressTime()
{
    static std::optional<quint64> time;
    return time;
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

std::optional<quint64> OpeningClicks::lastPressTime()
{
    return lastOpeningPressTime();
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
        openingReleaseDue() = false;
        return kept;
    }
    const quint64 time = static_cast<QMouseEvent *>(event)->timestamp();
    const ModalRoute *route = ModalRoute::of(static_cast<QWidget *>(watched));
    if (route && !route->takesPointerAt(time)) {
        openingReleaseDue() = true;
        return true;
    }
    // Double clicks are told from press to press, as the toolkit tells them.
    if (type == QEvent::MouseButtonPress)
        lastOpeningPressTime() = time;
    return false;
}
