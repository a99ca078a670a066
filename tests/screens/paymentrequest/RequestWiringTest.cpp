// The payment request list reached from the running application: the "Demandes" button of the
// buttons bar and the "Fonctions" menu entry "Envoyer vos demandes de paiement".

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/display/ZuIcon.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The payment request list of the dialog on top, once its rows are read.
PaymentRequestList *openList()
{
    auto *list = topRouteChild<PaymentRequestList>();
    return list && list->isLoaded() ? list : nullptr;
}

qint64 storeWiredRequest(PaymentRequestModel request)
{
    PaymentRequestDataSet requests;
    return requests.sqlUpdateRow(request);
}

TEST(RequestWiringTest, theRequestsButtonAndTheFunctionsEntryOpenTheListOnPreparedRequests)
{
    qint64 prepared = -1;
    AppHarness::Options options;
    options.ownDatabase = [&] {
        PaymentRequestModel sent = PaymentRequestHelper::New();
        sent.AtpIdDemandePaiement = QStringLiteral("DEMANDE-70");
        sent.RequestSend = true;
        sent.RequestSendDate = QDateTime::currentDateTime().addDays(-40);
        sent.StatusCode = QStringLiteral("70");
        storeWiredRequest(sent);
        PaymentRequestModel open = PaymentRequestHelper::New();
        open.InvoiceNo = QStringLiteral("F-0001");
        prepared = storeWiredRequest(open);
    };
    options.credentials = true;
    AppHarness harness(options);
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(harness, app); }));
    ASSERT_NE(prepared, -1);
    // The shell shows the connection at its next tick, making its bar again; press after it.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return app.statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));

    // "Demandes" of the bar shown: the list in its dialog, on "Préparées" with the prepared
    // request selected.
    ZuIcon *requests = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        for (auto *buttons : harness.host().window().findChildren<DesktopButtonsBar *>()) {
            auto *item = qobject_cast<ZuIcon *>(buttons->buttonBar()->itemWidgets().value(2));
            if (buttons->isVisible() && item && item->isVisible() && item->options().enabled) {
                EXPECT_EQ(buttons->items().value(2).text, QStringLiteral("Demandes"));
                requests = item;
                return true;
            }
        }
        return false;
    }));
    QTest::mouseClick(requests, Qt::LeftButton, {}, requests->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] { return openList(); }));
    PaymentRequestList *list = openList();
    EXPECT_TRUE(list->options().isDialog);
    EXPECT_EQ(list->requestStatus(), RequestStatus::prepare);
    EXPECT_EQ(list->dataSet().rows().size(), 1);
    EXPECT_EQ(list->selectedId(), prepared);
    EXPECT_NE(list->statusFilter(), nullptr);

    // While it is open, the menu entry is off; once closed, it opens the list again.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QAction *entry = functionsEntry(app, QStringLiteral("Envoyer vos demandes de paiement"));
        return entry && !entry->isEnabled();
    }));
    Pages::popUntilRoot(&harness.host().window());
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QAction *entry = functionsEntry(app, QStringLiteral("Envoyer vos demandes de paiement"));
        return !openList() && entry && entry->isEnabled();
    }));
    functionsEntry(app, QStringLiteral("Envoyer vos demandes de paiement"))->trigger();
    ASSERT_TRUE(AppHarness::waitUntil([] { return openList(); }));
    EXPECT_EQ(openList()->requestStatus(), RequestStatus::prepare);
    EXPECT_EQ(openList()->selectedId(), prepared);
    EXPECT_EQ(Pages::routes().size(), 1);
    Pages::popUntilRoot(&harness.host().window());
}

} // namespace
