#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

class QWidget;

// What a run of the road leaves for a person to look at, in one folder of the build (emptied
// when a run starts): the exact bodies URSSAF received and one picture per step.
class RoadArtifacts
{
public:
    // The folder is made when missing; what an earlier run left in it is removed.
    explicit RoadArtifacts(const QString &folder);

    QDir folder() const { return _folder; }

    // Writes `bytes` as they are; false when the file could not be written.
    bool keep(const QString &fileName, const QByteArray &bytes);
    // The main window with the dialogs and popups over it, as on screen, as <name>.png.
    bool shoot(const QString &name, QWidget &window);

private:
    QDir _folder;
};
