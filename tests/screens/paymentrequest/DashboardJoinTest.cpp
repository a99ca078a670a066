// The dashboard's ways into the payment request screens: the compact lists of its three panels
// with their badges, the panels' dots and the first tile's link.

#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/vellText.h"
#include "tests/screens/dashboard/DashboardScreenTest.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace {

QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}

bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

PaymentRequestList *panelList(MainView *view, int at)
{
    return qobject_cast<PaymentRequestList *>(view->panels()[at]->list());
}

} // namespace

class DashboardJoinTest : public DashboardScreenTest
{
protected:
    // The body of the frame on top, when it is a T.
    template <typename T> T *topBody()
    {
        auto *frame = topContent<CustomModalDialog>();
        return frame ? qobject_cast<T *>(frame->body()) : nullptr;
    }

    std::vector<QCoro::Task<>> tasks;
};

// Each panel lists the requests of its status in the compact mode under its header; the
// badges show the counts reported from the next redraw on, and a refresh reads the rows again.
TEST_F(DashboardJoinTest, thePanelsListTheRequestsOfTheirStatusAndCountThem)
{
    connectTo(QStringLiteral("compta.db"), {.offeredInvoices = 1, .registeredCustomers = 1});
    storeRequest({.invoiceTTC = 50});
    storeRequest({.invoiceTTC = 70});
    storeRequest({.status = "10", .invoiceTTC = 100, .sent = at(2024, 1, 15)});
    storeRequest({.status = "70",
                  .invoiceTTC = 300,
                  .sent = at(2024, 1, 5),
                  .transfer = 280,
                  .transferDate = at(2024, 3, 1)});
    MainView *view = makeView();
    refreshAndWait();

    const RequestStatus statuses[] = {RequestStatus::prepare, RequestStatus::sent,
                                      RequestStatus::paid};
    for (int at = 0; at < 3; ++at) {
        PaymentRequestList *list = panelList(view, at);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->options().listMode, RequestListMode::widget);
        EXPECT_FALSE(list->options().headerVisible);
        EXPECT_EQ(list->options().listPadding.top(), RequestPanel::headerHeight);
        EXPECT_EQ(list->requestStatus(), statuses[at]);
        EXPECT_EQ(list->buttonBar(), nullptr) << "no bottom bar";
        ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    }
    view->rebuild();
    EXPECT_EQ(view->panels()[0]->badgeCount(), 2);
    EXPECT_EQ(view->panels()[1]->badgeCount(), 1);
    EXPECT_EQ(view->panels()[2]->badgeCount(), 1);

    // A request prepared elsewhere shows after the next refresh.
    storeRequest({.invoiceTTC = 90});
    refreshAndWait();
    EXPECT_EQ(panelList(view, 0)->dataSet().length(), 3);
    view->rebuild();
    EXPECT_EQ(view->panels()[0]->badgeCount(), 3);
}

// The dots open the list dialog on the panel's status; the first tile's link opens the
// invoices to transmit.
TEST_F(DashboardJoinTest, theDotsAndTheFirstTileOpenTheFullLists)
{
    connectTo(QStringLiteral("compta.db"), {.offeredInvoices = 2, .registeredCustomers = 1});
    MainView *view = makeView();
    refreshAndWait();

    tasks.push_back(view->showRequestList(RequestStatus::paid));
    PaymentRequestList *list = topBody<PaymentRequestList>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->options().isDialog);
    EXPECT_EQ(list->requestStatus(), RequestStatus::paid);
    Pages::popUntilRoot(&mainWindow());
    settle();

    tasks.push_back(view->showInvoices());
    auto *invoices = topBody<QuarvoComptaAccountingDocumentList>();
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(topContent<CustomModalDialog>()->titleText()->text(),
              QStringLiteral("Factures à transmettre"));
    ASSERT_TRUE(waitFor([invoices] { return invoices->isLoaded(); }));
    EXPECT_EQ(invoices->dataSet().length(), 2);
    Pages::popUntilRoot(&mainWindow());
    settle();
}

// A panel's list reached by Tab shows a ring round its selected row, and Space opens that row as
// Enter does (a sent request: its detail).
TEST_F(DashboardJoinTest, aPanelsListShowsTheFocusAndOpensItsRowWithSpaceOrEnter)
{
    connectTo(QStringLiteral("compta.db"), {.offeredInvoices = 1, .registeredCustomers = 1});
    storeRequest({.status = "10", .invoiceTTC = 100, .sent = at(2024, 1, 15)});
    MainView *view = makeView();
    refreshAndWait();
    PaymentRequestList *list = panelList(view, 1);
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    auto *grid = list->findChild<DatasListView *>();
    ASSERT_NE(grid, nullptr);
    QApplication::setActiveWindow(&mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    view->panels()[1]->menuIcon()->setFocus(Qt::TabFocusReason);
    settle();
    const QImage rest = grid->grab().toImage();
    grid->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_NE(grid->grab().toImage(), rest) << "the focus shows nothing";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, key);
        settle();
        EXPECT_NE(ModalRoute::top(), nullptr) << key << " opens nothing";
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}
