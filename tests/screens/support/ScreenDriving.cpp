/*
 * Fills and clears the API session held in a global, and drives the top route and the event loop
 * for tests. Disconnecting removes the token and its expiry but leaves the address and the
 * credentials in place. The route helpers look up the top route at each call and cope with there
 * being none.
 */
#include "tests/screens/support/ScreenDriving.h"

#include "app/data/api/ApiAccessDatas.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

void connectApiAccess(const UrssafTestServer &server)
{
    ApiAccess.apiBaseUrl = server.baseUrl();
    ApiAccess.clientId = QStringLiteral("test-client-id");
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ApiAccess.accessToken = server.accessToken();
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(3600);
}

void disconnectApiAccess()
{
    ApiAccess.accessToken.clear();
    ApiAccess.expiration.reset();
}

void activateTopRouteWindow()
{
    ModalRoute *route = ModalRoute::top();
    if (!route)
        return;
    QApplication::setActiveWindow(route);
    EXPECT_TRUE(QTest::qWaitForWindowActive(route));
}

CustomModalDialog *topFrame()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
}

void clickAt(QWidget *widget, QPointF at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.toPoint());
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with `ms` at 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() leaves deleteLater() requests pending, so without this line a condition
        // that waits for an object to go might not come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
