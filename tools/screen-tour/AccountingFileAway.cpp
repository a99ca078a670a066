#include "AccountingFileAway.h"

#include "Tour.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"

#include <QFile>
#include <QTextStream>

#include <utility>

namespace {

// Where the file was taken from, while it is away.
QString &takenFrom()
{
    static QString path;
    return path;
}

QString awayPath(const QString &path)
{
    return path + QStringLiteral(".ailleurs");
}

} // namespace

namespace accountingFileAway {

void take(TourScene &)
{
    const QString path = QuarvoCompta::dbPath;
    if (path.isEmpty() || !QFile::rename(path, awayPath(path))) {
        QTextStream(stderr) << "screen-tour: cannot move the accounting file " << path << "\n";
        return;
    }
    takenFrom() = path;
    // The link let go, as when its file could not be found: a check of the file begun before
    // cannot give it back.
    QuarvoCompta::linkId = 0;
    QuarvoCompta::connected = false;
    AppFlags::shellRebuildRequested = true;
}

void putBack(TourScene &)
{
    const QString path = std::exchange(takenFrom(), QString());
    if (!path.isEmpty() && !QFile::rename(awayPath(path), path))
        QTextStream(stderr) << "screen-tour: cannot put the accounting file back at " << path
                            << "\n";
}

} // namespace accountingFileAway

bool accountingLinked(TourScene &scene)
{
    const auto *view = qobject_cast<MainView *>(scene.app.homeView());
    return QuarvoCompta::connected && view && view->shown() == MainView::Shown::dashboard &&
           !AppFlags::shellRebuildRequested;
}
