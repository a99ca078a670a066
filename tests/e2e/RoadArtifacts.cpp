/*
 * Saves request bodies and pictures in one folder and notes the path of each file that was fully
 * written. The notes go to a list shared by all instances in the process, while the folder belongs
 * to one instance and is emptied when it is constructed.
 */
#include "tests/e2e/RoadArtifacts.h"

#include "common/desktop/windows_manager/ModalRoute.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

QStringList &roadArtifactsWritten()
{
    static QStringList written;
    return written;
}

// Notes a file written, when it was.
bool noteRoadArtifact(bool written, const QString &path)
{
    if (written)
        roadArtifactsWritten().append(path);
    return written;
}

} // namespace

QStringList RoadArtifacts::writtenInThisRun()
{
    return roadArtifactsWritten();
}

RoadArtifacts::RoadArtifacts(const QString &folder)
    : _folder(folder)
{
    // removeRecursively deletes the folder itself too, hence the mkpath that follows.
    if (_folder.exists())
        _folder.removeRecursively();
    _folder.mkpath(QStringLiteral("."));
}

bool RoadArtifacts::keep(const QString &fileName, const QByteArray &bytes)
{
    QFile file(_folder.filePath(fileName));
    // A failed open skips the write, and a partial write counts as a failure, so neither is noted.
    return noteRoadArtifact(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                file.write(bytes) == bytes.size(),
                            file.fileName());
}

bool RoadArtifacts::shoot(const QString &name, QWidget &window)
{
    QImage image = window.grab().toImage();
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        const QPoint origin = window.mapToGlobal(QPoint(0, 0));
        const auto draw = [&](QWidget *top) {
            // Screen positions become positions in the picture: a dialog at (300, 200) over a
            // window at (100, 50) is drawn at (200, 150).
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        };
        // The dialogs in the order they opened, then the other windows (popups) over them.
        const QList<ModalRoute *> routes = ModalRoute::stack();
        for (ModalRoute *route : routes) {
            if (route->isVisible())
                draw(route);
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != &window && top->isVisible() && !routes.contains(top))
                draw(top);
        }
    }
    const QString path = _folder.filePath(name + QStringLiteral(".png"));
    return noteRoadArtifact(image.save(path), path);
}
