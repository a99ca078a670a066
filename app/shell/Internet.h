#pragma once

#include "common/widgets/dialogs/DialogEnums.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

// Connectivity checks and the links the application opens with the desktop: any URL, the
// product web site and the user manual. Uses the connectivity probe and URL launcher of the
// installed platform services (AppServices). UI thread only.
class Internet
{
public:
    // Whether Wi-Fi, Ethernet or mobile data is active. A platform that cannot tell (or no
    // probe installed) gives false. When the answer is false and `resultErrorDialog` is not
    // `none`, the information dialog of that kind is shown over the context (or the main
    // window) and awaited.
    static QCoro::Task<bool>
    checkConnectivityAsync(QPointer<QWidget> context = {},
                           dialogInformations resultErrorDialog = dialogInformations::none);
    // checkConnectivityAsync without context or dialog: the timers' network test.
    static QCoro::Task<bool> checkDatasConnectionAsync();
    // The same test, answered at once.
    static bool connected();

    // Opens `url` with the desktop. When the desktop reports failure, the "nointernet"
    // information dialog is shown over the context (or the main window) and awaited.
    static QCoro::Task<void> launchUrl(QUrl url, QPointer<QWidget> context = {});
    // https://<web-site host>/
    static QCoro::Task<void> launchWebsite(QPointer<QWidget> context = {});
    // https://<download host>/download/usermanual/<manual file name>
    static QCoro::Task<void> launchManual(QPointer<QWidget> context = {});

    static QUrl websiteUrl();
    static QUrl manualUrl();

private:
    static QCoro::Task<void> showInformation(QPointer<QWidget> context, dialogInformations kind);
};
