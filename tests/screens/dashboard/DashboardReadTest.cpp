// The dashboard's refresh, read off the interface thread at one moment: after a
// synchronisation its tiles, badges and panels show what the application's file holds, while
// another program writes they tell one moment, and a refresh asked while one runs is served by
// exactly one more, which reads after it.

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
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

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

// Requests made while a refresh runs, right after it began and when it reads the own requests
// (with a write of that moment), are served by exactly one more refresh, which reads after
// them: none joins the refresh under way, which may have read part of the figures already.
// The dashboard then shows what is stored.
TEST_F(DashboardReadTest, refreshesAskedDuringOneAreServedByOneMoreThatReadsAfterThem)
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
    EXPECT_EQ(refresher.joinedCount(), joined);
    EXPECT_EQ(refresher.endedCount(), ended + 2) << "one more for every request made meanwhile";

    expectShowsWhatIsStored(view);
    EXPECT_TRUE(panelShownIds(panelList(view->panels()[2])).contains(movedId));
    EXPECT_FALSE(panelShownIds(panelList(view->panels()[1])).contains(movedId));
}

// The invoices of the accounting file change once the refresh under way has read them, and a
// refresh is asked (as a list's "Fermer" asks it, at the shell's next build) before it reads the
// own requests: the tile shows the invoices as they are now, not the figures read before.
TEST_F(DashboardReadTest, aRefreshAskedAfterTheAccountingFiguresWereReadShowsThemAsTheyAreNow)
{
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->datas().figures().invoiceCount, 0);
    DashboardRefresher &refresher = view->refresher();
    const int ended = refresher.endedCount();

    bool asked = false;
    // The invoices shown once the dashboard took the request as served: no refresh left to run.
    std::optional<int> served;
    QObject::connect(&refresher, &DashboardRefresher::finished, view, [&] {
        if (asked && !served && !refresher.isPending())
            served = view->datas().figures().invoiceCount;
    });
    const std::function<void()> reading = view->datas().onOwnRead;
    view->datas().onOwnRead = [&, reading] {
        if (!asked) {
            asked = true;
            SqliteConnection(harness.accountingPath())
                .execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT]"));
            AppFlags::dashboardRefreshRequested = true;
            view->rebuild();
        }
        reading();
    };
    AppFlags::dashboardRefreshRequested = true;
    view->rebuild();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return served && settled(view); }));
    EXPECT_EQ(*served, 0) << "served by the figures read before the request";
    EXPECT_GE(refresher.endedCount(), ended + 2);
    view->rebuild();
    EXPECT_EQ(view->tiles()[0]->countLine()->text(), DashboardTile::countText(0));
}

PaymentRequestList *listOfPanel(RequestPanel *panel)
{
    return qobject_cast<PaymentRequestList *>(panel->list());
}

// Requests of 100.00 in each status group, the same number in each.
constexpr int requestsPerGroup = 400;

void storeRequestsOfEqualGroups()
{
    sqlite::connection().executeScript(
        QStringLiteral(
            "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, ModDate, "
            "Deleted, RequestNumber, RequestSend, RequestSendDate, AtpIdDemandePaiement, "
            "AtpIdClient, InvoiceNo, InvoiceDate, BeginDate, EndDate, InvoiceAmountHT, "
            "InvoiceAmountTTC, CodeServiceType, StatusCode, StatusLabel) "
            "SELECT printf('%08x-dddd-11ef-9a3b-0242ac120002', i), 1, 1, i, "
            "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, i, i % 3 <> 0, "
            "'2024-03-07 08:00:00.000', CASE WHEN i % 3 = 0 THEN '' ELSE 'DP' || i END, 'CL1', "
            "'FA' || i, '2024-02-29 00:00:00.000', '2024-02-01 00:00:00.000', "
            "'2024-02-29 00:00:00.000', 80, 100, '10', "
            "CASE i % 3 WHEN 0 THEN '' WHEN 1 THEN '10' ELSE '70' END, '' FROM n; COMMIT;")
            .arg(3 * requestsPerGroup));
}

// Another program's connection moving requests between the status groups, a transaction at a
// time, each swapping what sets the group of two requests (URSSAF identifier, sent flag,
// status): every count and every sum stays the same at every commit.
class GroupSwaps
{
public:
    explicit GroupSwaps(const QString &path)
        : _thread([this, path] { run(path); })
    {
    }
    ~GroupSwaps() { stop(); }
    GroupSwaps(const GroupSwaps &) = delete;
    GroupSwaps &operator=(const GroupSwaps &) = delete;

    void stop()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
    }
    int commits() const { return _commits; }
    bool failed() const { return _failed; }
    // Why the writes stopped, once stopped.
    const std::string &failure() const { return _failure; }

private:
    void run(const QString &path)
    {
        try {
            SqliteConnection writer(path);
            std::mt19937 random(74);
            std::uniform_int_distribution<qint64> id(1, 3 * requestsPerGroup);
            const QString read =
                QStringLiteral("SELECT [AtpIdDemandePaiement], [RequestSend], [StatusCode] FROM "
                               "[PAYMENT_REQUEST] WHERE [Id] = ?");
            const QString write = QStringLiteral(
                "UPDATE [PAYMENT_REQUEST] SET [AtpIdDemandePaiement] = ?, [RequestSend] = ?, "
                "[StatusCode] = ? WHERE [Id] = ?");
            while (!_stop) {
                const qint64 first = id(random);
                const qint64 second = id(random);
                SqliteTransaction swap(writer);
                const RowMap a = writer.query(read, {first}).value(0);
                const RowMap b = writer.query(read, {second}).value(0);
                writer.execute(write, {b.valueAt(0), b.valueAt(1), b.valueAt(2), first});
                writer.execute(write, {a.valueAt(0), a.valueAt(1), a.valueAt(2), second});
                swap.commit();
                ++_commits;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const std::exception &error) {
            _failure = error.what();
            _failed = true;
        }
    }

    std::atomic<bool> _stop = false;
    std::atomic<bool> _failed = false;
    std::atomic<int> _commits = 0;
    std::string _failure;
    std::thread _thread;
};

// While another program moves requests between the groups, the refreshes the shell asks for
// (as a list's "Fermer" does) run one after another and show what they read; whenever one ends
// the window gives the counts and sums of one moment: tiles, badges and panels alike.
TEST(DashboardOneMomentTest, refreshesDuringWritesShowTheCountsOfOneMoment)
{
    AppHarness::Options options;
    options.ownDatabase = storeRequestsOfEqualGroups;
    AppHarness harness(options);
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->refresher().endedCount() >= 1 && !view->refresher().isRunning();
    }));

    QStringList mixed;
    int shown = 0;
    int applied = 0;
    // What the window shows whenever a refresh ends, whether it could show what it read or not.
    QObject::connect(&view->refresher(), &DashboardRefresher::finished, view, [&] {
        ++shown;
        applied += view->datas().readOverWrites() ? 0 : 1;
        const DashboardFigures &figures = view->datas().figures();
        const int counted[] = {figures.preparedCount, figures.sentCount, figures.paidCount};
        const double summed[] = {figures.preparedAmount, figures.sentAmount, figures.paidAmount};
        for (std::size_t at = 0; at < view->panels().size(); ++at) {
            RequestPanel *panel = view->panels()[at];
            const QString seen =
                QStringLiteral("%1: tile %2 (%3), %4, badge %5, panel %6 rows")
                    .arg(panel->title()->text(), view->tiles()[at + 1]->countLine()->text())
                    .arg(counted[at])
                    .arg(summed[at])
                    .arg(panel->badgeText())
                    .arg(listOfPanel(panel)->dataSet().rows().size());
            const QString expected =
                QStringLiteral("%1: tile %2 (%3), %4, badge %5, panel %6 rows")
                    .arg(panel->title()->text(), DashboardTile::countText(requestsPerGroup))
                    .arg(requestsPerGroup)
                    .arg(100.0 * requestsPerGroup)
                    .arg(requestsPerGroup)
                    .arg(requestsPerGroup);
            if (seen != expected)
                mixed << seen;
        }
    });

    GroupSwaps swaps(sqlite::database->path());
    // A refresh asked again as soon as the last one has ended, through the shell's tick.
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, view, [&] {
        if (!view->refresher().isRunning() && !AppFlags::dashboardRefreshRequested) {
            AppFlags::dashboardRefreshRequested = true;
            AppFlags::shellRebuildRequested = true;
        }
    });
    ask.start(20);
    const int commitsBefore = swaps.commits();
    // The writes never keep the dashboard from showing what it read.
    EXPECT_TRUE(AppHarness::waitUntil([&] { return applied >= 4 || swaps.failed(); }));
    ask.stop();
    const int commits = swaps.commits() - commitsBefore;
    swaps.stop();
    EXPECT_GT(commits, 100) << "the writes went on meanwhile";
    EXPECT_EQ(swaps.failure(), "");
    EXPECT_TRUE(mixed.isEmpty()) << mixed.size() << " figures of " << shown
                                 << " refreshes shown tell two moments, first: "
                                 << mixed.value(0).toStdString();
}

} // namespace
