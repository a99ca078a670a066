#include "common/desktop/platform/QtDisplayGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QList<DisplayInfo> QtDisplayGeometry::displays() const
{
    QList<DisplayInfo> result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const DisplayInfo display{screen->geometry(), screen->availableGeometry(),
                                  screen->devicePixelRatio()};
        if (screen == primary)
            result.prepend(display);
        else
            result.append(display);
    }
    return result;
}

QPoint QtDisplayGeometry::cursorPosition() const
{
    return QCursor::pos();
}
