// The customer list reached from the running application: the "Clients" button of the buttons
// bar and the entry "Inscrire vos clients" of the "Fonctions" menu.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QuarvoComptaCustomerList *shownList()
{
    return topRouteChild<QuarvoComptaCustomerList>();
}

// The list's registry entry, open for as long as its road runs.
bool listEntryOpen()
{
    for (const Windows &entry : WindowsManager::instance().entries()) {
        if (entry.id == QStringLiteral("customer_list"))
            return entry.isOpen;
    }
    return false;
}

TEST(CustomerWiringTest, theClientsButtonAndTheMenuEntryOpenTheListOverTheSample)
{
    AppHarness::Options options;
    options.credentials = true;
    AppHarness harness(options);
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(harness, app); }));

    // The "Clients" button of the bar shown, once the accounting file is linked.
    QWidget *clients = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        for (auto *buttons : harness.host().window().findChildren<DesktopButtonsBar *>()) {
            QWidget *item = buttons->buttonBar()->itemWidgets().value(1);
            if (buttons->isVisible() && buttons->items().value(1).enabled && item &&
                item->isVisible()) {
                EXPECT_EQ(buttons->items().value(1).text, "Clients");
                clients = item;
                return true;
            }
        }
        return false;
    }));
    QTest::mouseClick(clients, Qt::LeftButton, {}, clients->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] {
        QuarvoComptaCustomerList *list = shownList();
        return list && list->dataSet().isNotEmpty();
    })) << Pages::routes().size()
        << " " << (shownList() ? shownList()->dataSet().length() : -1);
    EXPECT_FALSE(shownList()->options().selectDialog);
    EXPECT_TRUE(listEntryOpen());

    // "Fermer", then the menu entry opens it again.
    AppFlags::dashboardRefreshRequested = false;
    QTest::mouseClick(shownList()->buttons()->row()->button(ModalDialogActionResults::close),
                      Qt::LeftButton);
    // Asked at once; the dashboard takes the request at the shell's next tick.
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    ASSERT_TRUE(AppHarness::waitUntil([] { return Pages::routes().isEmpty(); }));
    ASSERT_TRUE(AppHarness::waitUntil([] { return !listEntryOpen(); }));
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        QAction *entry = functionsEntry(app, QStringLiteral("Inscrire vos clients"));
        return entry && entry->isEnabled();
    }));
    functionsEntry(app, QStringLiteral("Inscrire vos clients"))->trigger();
    ASSERT_TRUE(AppHarness::waitUntil([] { return shownList() != nullptr; }));
    EXPECT_TRUE(listEntryOpen());
    EXPECT_FALSE(WindowsManager::instance().asNoOpeningWindows());

    // Closed from outside (as the restore does), the list's road ends and frees its entry.
    Pages::popUntilRoot(&harness.host().window());
    EXPECT_TRUE(AppHarness::waitUntil([] { return !listEntryOpen(); }));
}

// "Ajouter" of the payment request list chooses its customer in the customer list: the select
// mode over the registered customers; "Annuler" ends the add road there.
TEST(CustomerWiringTest, theAddRoadOfThePaymentRequestListPicksInTheCustomerList)
{
    AppHarness::Options options;
    options.credentials = true;
    AppHarness harness(options);
    MyApp &app = harness.start();
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return shellShown(harness, app) && !AppFlags::shellRebuildRequested; }));

    QCoro::Task<void> requests =
        ScreenActions::open(ScreenAction::paymentRequestList, &app.window());
    PaymentRequestList *requestList = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        requestList = topRouteChild<PaymentRequestList>();
        return requestList && requestList->isLoaded();
    }));
    QCoro::Task<> adding = requestList->add();
    ASSERT_TRUE(AppHarness::waitUntil([] { return shownList() != nullptr; }));
    QuarvoComptaCustomerList *list = shownList();
    EXPECT_TRUE(list->options().selectDialog);
    EXPECT_EQ(list->options().initialRegistrationState,
              CustomersListRegistrationStates::registered);
    auto *frame = qobject_cast<CustomModalDialog *>(ModalRoute::top()->content());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->options().title,
              QStringLiteral("Sélectionnez un client inscrit au service de l'Urssaf"));
    EXPECT_TRUE(listEntryOpen());

    QTest::mouseClick(list->buttons()->row()->button(ModalDialogActionResults::cancel),
                      Qt::LeftButton);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return adding.isReady(); }));
    EXPECT_FALSE(listEntryOpen());
    EXPECT_EQ(ModalRoute::top()->content()->findChild<PaymentRequestList *>(), requestList)
        << "nothing opened after the cancelled choice";

    Pages::popUntilRoot(&app.window());
    EXPECT_TRUE(AppHarness::waitUntil([&] { return requests.isReady(); }));
}

} // namespace
