#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

// What a run of a road leaves for a person to look at, in a folder of the build of its own
// (emptied when the road starts, never by another road): the exact bodies URSSAF received and
// one picture per step.
class RoadArtifacts
{
public:
    // The folder is made when missing; what an earlier run of the road left in it is removed.
    explicit RoadArtifacts(const QString &folder);

    QDir folder() const { return _folder; }
    // Every file the roads of this process wrote, by path: what the roads leave at their end.
    static QStringList writtenInThisRun();

    // Writes `bytes` as they are; false when the file could not be written.
    bool keep(const QString &fileName, const QByteArray &bytes);
    // The main window with the dialogs and popups over it, as on screen, as <name>.png.
    bool shoot(const QString &name, QWidget &window);

private:
    QDir _folder;
};
