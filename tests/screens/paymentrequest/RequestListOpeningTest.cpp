// The request list opened from the menu during the start-up, over a few thousand requests: its
// rows are read while the window goes on (the dashboard's first refresh included), and once they
// show, "Tout" lists every request in the lists' order, as stored, a request written while they
// were read included.

#include "app/screens/dashboard/MainView.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

constexpr int storedRequests = 4000;
// Requests 1 to 1 000 are sent, on days that go back with their Id; the others are prepared.
constexpr int sentRequests = 1000;

void storeOpenedRequests()
{
    sqlite::connection().executeScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, ModDate, "
            "Deleted, RequestNumber, RequestSend, RequestSendDate, AtpIdDemandePaiement, "
            "InvoiceNo, InvoiceDate, InvoiceAmountTTC, StatusCode, StatusLabel, TransfertAmount) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, -1, i, "
            "'2026-05-02 09:07:03.045', '2026-05-02 09:07:03.045', 0, i, i <= %2, "
            "CASE WHEN i <= %2 THEN datetime('2026-05-03 08:00:00', '-' || i || ' hours') END, "
            "CASE WHEN i <= %2 THEN 'DP' || i ELSE '' END, 'FA' || printf('%05d', i), "
            "'2026-05-01 00:00:00.000', 100, CASE WHEN i <= %2 THEN '10' ELSE '' END, "
            "CASE WHEN i <= %2 THEN 'Intégrée' ELSE '' END, 0 FROM n;")
            .arg(storedRequests)
            .arg(sentRequests));
}

class RequestListOpeningTest : public ::testing::Test
{
protected:
    RequestListOpeningTest()
        : harness([] {
            AppHarness::Options options;
            options.ownDatabase = storeOpenedRequests;
            return options;
        }())
    {
    }

    AppHarness harness;
};

TEST_F(RequestListOpeningTest, toutOpenedDuringTheStartUpListsEveryRequestAsStored)
{
    MyApp &app = harness.start();
    // The dashboard shows: its first refresh is under way.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return AppHarness::dashboardOf(app) != nullptr; }));
    ScreenActions::open(ScreenAction::paymentRequestList, &harness.host().window());
    PaymentRequestList *list = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        list = topRouteChild<PaymentRequestList>();
        return list != nullptr;
    }));
    // The synchronisation stores an answer while the rows are read: a sent request is paid.
    sqlite::connection().execute(
        QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusCode] = '70', [StatusLabel] = "
                       "'Payée', [TransfertAmount] = 90 WHERE [Id] = 7"));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return list->isLoaded() && list->followsCaughtUp(); }));
    EXPECT_FALSE(list->isBusy());
    EXPECT_EQ(list->dataSet().length(), storedRequests - sentRequests) << "Préparées";

    ZuSlidingSegmentedControl *filter = list->statusFilter();
    clickAt(filter, filter->segmentRect(int(RequestStatus::all)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(list->dataSet().length(), storedRequests);
    // The most recent send first, the requests never sent last, by Id.
    EXPECT_EQ(list->dataSet().idOfIndex(0), 1);
    EXPECT_EQ(list->dataSet().idOfIndex(sentRequests - 1), sentRequests);
    EXPECT_EQ(list->dataSet().idOfIndex(sentRequests), sentRequests + 1);
    EXPECT_EQ(list->dataSet().idOfIndex(storedRequests - 1), storedRequests);
    EXPECT_EQ(list->selectedId(), 1);
    const PaymentRequestModel *paid = list->dataSet().rowOfId(7);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->StatusCode, QStringLiteral("70"));
    EXPECT_EQ(paid->TransfertAmount, 90);
}

} // namespace
