#include "common/desktop/platform/DesktopUrlLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    // The URL of a link or of the manual carries no secret: it may be printed.
    qDebug().noquote() << "ERROR (DesktopUrlLauncher.openUrl) :" << url.toDisplayString();
    return false;
}
