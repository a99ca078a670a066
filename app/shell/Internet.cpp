#include "app/shell/Internet.h"

#include "app/shell/AppServices.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/platform/ConnectivityProbe.h"
#include "common/core/platform/UrlLauncher.h"

#include <QDebug>

bool Internet::connected()
{
    ConnectivityProbe *probe = AppServices::current().connectivity;
    if (!probe)
        return false;
    const std::optional<QList<ConnectionKind>> kinds = probe->activeConnections();
    return kinds && countsAsConnected(*kinds);
}

QCoro::Task<bool> Internet::checkConnectivityAsync(QPointer<QWidget> context, bool showErrorDialog)
{
    const bool online = connected();
    if (!online && showErrorDialog && context)
        co_await showNoInternet(context);
    co_return online;
}

QCoro::Task<bool> Internet::checkDatasConnectionAsync()
{
    co_return connected();
}

QUrl Internet::websiteUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(AppIdentity::current().webSiteHost);
    url.setPath(QStringLiteral("/"));
    return url;
}

QUrl Internet::manualUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(AppIdentity::current().downloadHost);
    url.setPath(QStringLiteral("/download/usermanual/") + AppIdentity::current().manualFileName);
    return url;
}

QCoro::Task<void> Internet::launchUrl(QUrl url, QPointer<QWidget> context)
{
    UrlLauncher *launcher = AppServices::current().urlLauncher;
    const bool opened = launcher && launcher->openUrl(url);
    if (opened)
        co_return;
    qDebug().noquote() << "ERROR (Internet.launchUrl) : the desktop could not open"
                       << url.toString();
    if (context)
        co_await showNoInternet(context);
}

QCoro::Task<void> Internet::launchWebsite(QPointer<QWidget> context)
{
    return launchUrl(websiteUrl(), std::move(context));
}

QCoro::Task<void> Internet::launchManual(QPointer<QWidget> context)
{
    return launchUrl(manualUrl(), std::move(context));
}

// PENDING-DIALOGS: replaced by the "nointernet" information dialog once the dialogs land.
QCoro::Task<void> Internet::showNoInternet(QPointer<QWidget>)
{
    co_return;
}
