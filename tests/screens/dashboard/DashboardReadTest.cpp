// The dashboard's refresh, read off the interface thread at one moment: after a
// synchronisation its tiles, badges and panels show what the application's file holds, and a
// refresh asked while one runs is served by it until it reads, by exactly one more after.

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// Prepared requests (the last one a send in doubt), requests sent to URSSAF ("10", DP-1 to
// DP-6) and paid ones ("70", DP-7 to DP-9).
void storeDashboardRequests()
{
    for (int at = 0; at < 4; ++at) {
        PaymentRequestModel prepared = PaymentRequestHelper::New();
        prepared.InvoiceNo = QStringLiteral("FA-P%1").arg(at);
        prepared.InvoiceAmountTTC = 100 + at;
        const qint64 id = storeRequest(prepared).Id;
        if (at == 3)
            PaymentRequestUtils::setUnconfirmedSendDate(id, QDateTime::currentDateTime());
    }
    for (int at = 1; at <= 9; ++at) {
        PaymentRequestModel sent =
            sentRequest(QStringLiteral("DP-%1").arg(at), QDateTime::currentDateTime().addDays(-at),
                        at <= 6 ? QStringLiteral("10") : QStringLiteral("70"));
        sent.InvoiceNo = QStringLiteral("FA-S%1").arg(at);
        sent.InvoiceAmountTTC = 200 + at;
        storeRequest(sent);
    }
}

// What the file holds of a status group: its requests' Ids as a list shows them, and how many
// the tile counts (a send in doubt counts nowhere).
struct StoredGroup
{
    QList<qint64> ids;
    int counted = 0;
};

StoredGroup storedGroup(RequestStatus status)
{
    PaymentRequestDataSet requests;
    requests.fill();
    requests.requestStatus = status;
    requests.filterExec();
    StoredGroup group;
    for (const PaymentRequestModel &request : requests.rows()) {
        group.ids.append(request.Id);
        group.counted += requestIsInDoubt(request) ? 0 : 1;
    }
    return group;
}

QList<qint64> panelShownIds(PaymentRequestList *list)
{
    QList<qint64> ids;
    for (const PaymentRequestModel &request : list->dataSet().rows())
        ids.append(request.Id);
    return ids;
}

class DashboardReadTest : public ::testing::Test
{
protected:
    DashboardReadTest()
        : harness([] {
            AppHarness::Options options;
            options.credentials = true;
            options.ownDatabase = storeDashboardRequests;
            return options;
        }())
    {
    }

    static PaymentRequestList *panelList(RequestPanel *panel)
    {
        return qobject_cast<PaymentRequestList *>(panel->list());
    }
    // No refresh runs nor is asked for, and every panel has read again what was written.
    static bool settled(MainView *view)
    {
        if (view->refresher().isRunning() || AppFlags::dashboardRefreshRequested)
            return false;
        return std::ranges::all_of(view->panels(), [](RequestPanel *panel) {
            return panelList(panel)->isLoaded() && panelList(panel)->followsCaughtUp();
        });
    }
    // Started, connected, the synchronisation that follows the connection done and the
    // dashboard refreshed after it.
    MainView *started()
    {
        MyApp &app = harness.start();
        MainView *view = nullptr;
        const bool ready = AppHarness::waitUntil([&] {
            view = AppHarness::dashboardOf(app);
            return view && harness.server().requests(Endpoint::search).size() == 1 &&
                   view->refresher().endedCount() + view->refresher().joinedCount() >= 2 &&
                   settled(view);
        });
        return ready ? view : nullptr;
    }
    // Tiles, badges and panels of the three groups show what the file holds.
    void expectShowsWhatIsStored(MainView *view)
    {
        view->rebuild();
        for (std::size_t at = 0; at < view->panels().size(); ++at) {
            RequestPanel *panel = view->panels()[at];
            SCOPED_TRACE(toString(panel->status()).toStdString());
            const StoredGroup stored = storedGroup(panel->status());
            EXPECT_EQ(panelShownIds(panelList(panel)), stored.ids);
            EXPECT_EQ(panel->badgeCount(), stored.ids.size());
            EXPECT_EQ(view->tiles()[at + 1]->countLine()->text(),
                      DashboardTile::countText(stored.counted));
        }
    }

    AppHarness harness;
};

// URSSAF's answers move sent requests to paid, to another sent status and to rejected: the
// dashboard shows the groups as stored, not as they were before.
TEST_F(DashboardReadTest, afterASynchronisationTheDashboardShowsWhatIsStored)
{
    UrssafTestServer::Reply answers;
    answers.body = R"({"infoDemandePaiements":[)"
                   R"({"idDemandePaiement":"DP-1","statut":{"code":"70","libelle":"Payée"}},)"
                   R"({"idDemandePaiement":"DP-2","statut":{"code":"20","libelle":"Validée"}},)"
                   R"({"idDemandePaiement":"DP-3","statut":{"code":"40","libelle":"Rejetée"}}]})";
    harness.server().setDefaultReply(Endpoint::search, answers);
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(storedWithAtpId(QStringLiteral("DP-1")).StatusCode, QStringLiteral("70"));

    expectShowsWhatIsStored(view);
    const StoredGroup paid = storedGroup(RequestStatus::paid);
    EXPECT_TRUE(paid.ids.contains(storedWithAtpId(QStringLiteral("DP-1")).Id));
    EXPECT_EQ(paid.ids.size(), 4);
    EXPECT_EQ(storedGroup(RequestStatus::sent).ids.size(), 4) << "DP-2 stays, DP-3 leaves";
    EXPECT_EQ(storedGroup(RequestStatus::prepare).counted, 3) << "the send in doubt apart";
}

// Two requests made once the refresh has begun, before it reads, are served by it; one made
// when it reads (with a write of the same moment) leads to exactly one more. The dashboard
// then shows what is stored.
TEST_F(DashboardReadTest, aRefreshAskedDuringOneIsJoinedAndTheLastStateIsShown)
{
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    DashboardRefresher &refresher = view->refresher();
    const int ended = refresher.endedCount();
    const int joined = refresher.joinedCount();
    const qint64 movedId = storedWithAtpId(QStringLiteral("DP-4")).Id;

    bool askedWhenReading = false;
    const std::function<void()> reading = view->datas().onOwnRead;
    view->datas().onOwnRead = [&, reading] {
        reading();
        if (askedWhenReading)
            return;
        askedWhenReading = true;
        sqlite::connection().execute(
            QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusCode] = '70', "
                           "[StatusLabel] = 'Payée' WHERE [Id] = ?"),
            {movedId});
        refresher.request();
    };
    refresher.request();
    // Right after the refresh began (its first step awaits the accounting worker).
    QTimer::singleShot(0, view, [&] {
        refresher.request();
        refresher.request();
    });
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return refresher.endedCount() >= ended + 2 && settled(view); }));
    EXPECT_TRUE(askedWhenReading);
    EXPECT_EQ(refresher.joinedCount(), joined + 2);
    EXPECT_EQ(refresher.endedCount(), ended + 2) << "one more for the request made when it read";

    expectShowsWhatIsStored(view);
    EXPECT_TRUE(panelShownIds(panelList(view->panels()[2])).contains(movedId));
    EXPECT_FALSE(panelShownIds(panelList(view->panels()[1])).contains(movedId));
}

} // namespace
