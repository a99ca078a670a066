#include "app/shell/Internet.h"

#include "app/shell/AppServices.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/platform/ConnectivityProbe.h"
#include "common/core/platform/UrlLauncher.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

bool Internet::connected()
{
    ConnectivityProbe *probe = AppServices::current().connectivity;
    if (!probe)
        return false;
    const std::optional<QList<ConnectionKind>> kinds = probe->activeConnections();
    return kinds && countsAsConnected(*kinds);
}

QCoro::Task<bool> Internet::checkConnectivityAsync(QPointer<QWidget> context,
                                                   dialogInformations resultErrorDialog)
{
    const bool online = connected();
    if (!online && resultErrorDialog != dialogInformations::none)
        co_await showInformation(context, resultErrorDialog);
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
    co_await showInformation(context, dialogInformations::nointernet);
}

QCoro::Task<void> Internet::launchWebsite(QPointer<QWidget> context)
{
    return launchUrl(websiteUrl(), std::move(context));
}

QCoro::Task<void> Internet::launchManual(QPointer<QWidget> context)
{
    return launchUrl(manualUrl(), std::move(context));
}

QCoro::Task<void> Internet::showInformation(QPointer<QWidget> context, dialogInformations kind)
{
    // The given context, else the main window; none before the window exists.
    QPointer<QWidget> over = context ? context : QPointer<QWidget>(navigatorKey.currentContext());
    if (!over)
        co_return;
    co_await Dialogs::showInformation(over, {.type = kind});
}
