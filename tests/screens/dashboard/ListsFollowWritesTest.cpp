// The running application's dashboard and request list follow every kind of write of the
// requests, whatever wrote it: rows read again as stored (ten at a time as a sync writes them,
// or more than a list reads in one turn), rows deleted leave, rows whose bookkeeping alone
// changed stay as shown, and a table emptied whole (a DELETE without a condition, the menu's
// "Supprimer toutes les données") empties the lists, the panels and the figures.

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// Counts the paints of a widget while it lives.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget *widget, int &paints)
        : _widget(widget)
        , _paints(paints)
    {
        widget->installEventFilter(this);
    }
    ~PaintCounter() override
    {
        if (_widget)
            _widget->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++_paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> _widget;
    int &_paints;
};

// More than a list reads again in one turn of the event loop.
constexpr int followedPrepared = 300;
constexpr int followedSent = 300;

// Prepared requests, then requests sent to URSSAF ("10", Intégrée), Ids from 1 up.
void storeFollowedRequests()
{
    sqlite::connection().executeScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, ModDate, "
            "Deleted, RequestNumber, RequestSend, RequestSendDate, AtpIdDemandePaiement, "
            "InvoiceNo, InvoiceDate, InvoiceAmountTTC, StatusCode, StatusLabel, TransfertAmount) "
            "SELECT printf('%08x-aaaa-11ef-9a3b-0242ac120002', i), 1, -1, i, "
            "'2026-05-02 09:07:03.045', '2026-05-02 09:07:03.045', 0, i, i > %2, "
            "CASE WHEN i > %2 THEN '2026-05-03 08:00:00.000' END, "
            "CASE WHEN i > %2 THEN 'DP' || i ELSE '' END, 'FA' || printf('%05d', i), "
            "'2026-05-01 00:00:00.000', 100, CASE WHEN i > %2 THEN '10' ELSE '' END, "
            "CASE WHEN i > %2 THEN 'Intégrée' ELSE '' END, 0 FROM n;")
            .arg(followedPrepared + followedSent)
            .arg(followedPrepared));
}

// What shows the requests: the rows of the three panels of the dashboard (prepared, sent,
// paid) and of the list dialog on "Tout".
struct ShownRequests
{
    std::array<int, 3> panels{};
    int listed = 0;
    bool operator==(const ShownRequests &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ShownRequests &shown)
{
    return out << "panels " << shown.panels[0] << '/' << shown.panels[1] << '/' << shown.panels[2]
               << ", listed " << shown.listed;
}

class ListsFollowWritesTest : public ::testing::Test
{
protected:
    ListsFollowWritesTest()
        : harness([] {
            AppHarness::Options options;
            options.ownDatabase = storeFollowedRequests;
            return options;
        }())
    {
    }

    // The dashboard once started, refreshed and its lists read.
    MainView *started()
    {
        MyApp &app = harness.start();
        MainView *view = nullptr;
        const bool settled = AppHarness::waitUntil([&] {
            view = AppHarness::dashboardOf(app);
            if (!view || view->refresher().endedCount() < 1 || view->refresher().isRunning())
                return false;
            for (RequestPanel *panel : view->panels()) {
                if (!panelList(panel)->isLoaded())
                    return false;
            }
            return true;
        });
        return settled ? view : nullptr;
    }
    static PaymentRequestList *panelList(RequestPanel *panel)
    {
        return qobject_cast<PaymentRequestList *>(panel->list());
    }
    // "Demandes", then "Tout": the list dialog on every request.
    PaymentRequestList *openAll()
    {
        ScreenActions::open(ScreenAction::paymentRequestList, &harness.host().window());
        PaymentRequestList *list = nullptr;
        AppHarness::waitUntil([&] {
            list = topRouteChild<PaymentRequestList>();
            return list && list->isLoaded();
        });
        if (!list || !list->isLoaded())
            return nullptr;
        ZuSlidingSegmentedControl *filter = list->statusFilter();
        clickAt(filter, filter->segmentRect(int(RequestStatus::all)).center());
        return list;
    }
    // Once every list has read again what was written (told from the event loop).
    ShownRequests shownOnceCaughtUp(MainView *view, PaymentRequestList *list)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(AppHarness::waitUntil([&] {
            bool caughtUp = !list || list->followsCaughtUp();
            for (RequestPanel *panel : view->panels())
                caughtUp = caughtUp && panelList(panel)->followsCaughtUp();
            return caughtUp && !view->refresher().isRunning();
        }));
        ShownRequests shown;
        for (std::size_t at = 0; at < shown.panels.size(); ++at)
            shown.panels[at] = panelList(view->panels()[at])->dataSet().length();
        shown.listed = list ? list->dataSet().length() : -1;
        return shown;
    }
    // The status of request `id` as the list holds it ("" when not listed).
    static QString statusOf(PaymentRequestList *list, qint64 id)
    {
        const PaymentRequestModel *row = list->dataSet().rowOfId(id);
        return row ? row->StatusCode + u' ' + row->StatusLabel : QString();
    }

    AppHarness harness;
};

// A sync's answers ten requests a transaction, a transaction over every sent request, requests
// deleted by another road, a relinking of their bookkeeping, and the table emptied: after each,
// the panels and the open list show what is stored.
TEST_F(ListsFollowWritesTest, theDashboardAndAnOpenListShowEachKindOfWriteAsStored)
{
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    PaymentRequestList *list = openAll();
    ASSERT_NE(list, nullptr);
    const qint64 firstSent = followedPrepared + 1;
    ASSERT_EQ(shownOnceCaughtUp(view, list),
              (ShownRequests{{followedPrepared, followedSent, 0}, 600}));
    ASSERT_EQ(statusOf(list, 1), QStringLiteral(" "));

    SqliteConnection &own = sqlite::connection();
    struct Case
    {
        const char *what;
        std::function<void()> write;
        ShownRequests shown;
        // A request and its status as the list shows it then.
        qint64 id;
        QString status;
    };
    const Case cases[] = {
        {"a sync's answers, ten requests a transaction",
         [] {
             for (int from = 1; from <= 30; from += 10) {
                 PaymentRequestDataSet answered;
                 answered.filter = QStringLiteral("[PAYMENT_REQUEST].[Id] BETWEEN ? AND ?");
                 answered.filterArguments = {from, from + 9};
                 answered.fill();
                 for (PaymentRequestModel &row : answered.rows()) {
                     row.RequestSend = true;
                     row.AtpIdDemandePaiement = QStringLiteral("DP-NEW-%1").arg(row.Id);
                     row.StatusCode = QStringLiteral("10");
                     row.StatusLabel = QStringLiteral("Intégrée");
                     row.state = sqlDataSetStates::update;
                 }
                 answered.post();
             }
         },
         {{followedPrepared - 30, followedSent + 30, 0}, 600},
         7,
         QStringLiteral("10 Intégrée")},
        {"one transaction over every sent request",
         [&own] {
             own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [StatusCode] = '70', "
                                        "[StatusLabel] = 'Payée', [TransfertAmount] = 90 WHERE "
                                        "[RequestSend] = 1"));
         },
         {{followedPrepared - 30, 0, followedSent + 30}, 600},
         firstSent,
         QStringLiteral("70 Payée")},
        {"prepared requests deleted by another road",
         [&own] {
             own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [Deleted] = 1 WHERE ") +
                             SqlText::inIdList(QStringLiteral("[Id]")),
                         {SqlText::idList({31, 32, 33})});
         },
         {{followedPrepared - 33, 0, followedSent + 30}, 597},
         31,
         QString()},
        {"every request relinked to another user file",
         [&own] {
             own.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [IdFile] = 2, [ModDate] = "
                                        "'2026-05-04 10:00:00.000'"));
         },
         {{followedPrepared - 33, 0, followedSent + 30}, 597},
         firstSent,
         QStringLiteral("70 Payée")},
        {"every request deleted without a condition",
         [&own] { own.execute(QStringLiteral("DELETE FROM [PAYMENT_REQUEST]")); },
         {{0, 0, 0}, 0},
         firstSent,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_EQ(shownOnceCaughtUp(view, list), c.shown);
        EXPECT_EQ(statusOf(list, c.id), c.status);
    }
    const PaymentRequestModel *kept = panelList(view->panels()[0])->dataSet().anyRowOfId(34);
    EXPECT_EQ(kept, nullptr) << "the emptied table's rows are gone from every list";
    // The figures follow the emptied table without any refresh asked for.
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return view->tiles()[1]->countLine()->text() == DashboardTile::countText(0) &&
               view->tiles()[3]->countLine()->text() == DashboardTile::countText(0);
    })) << view->tiles()[3]->countLine()->text().toStdString();
}

// A write the list follows repaints its grid only when a row on screen shows otherwise: a
// request far below the rows shown, or one on screen whose invoice's key was kept (as the
// keeper's adoption keeps them at start-up), changes nothing on screen; one among them whose
// amount changed is painted again as stored.
TEST_F(ListsFollowWritesTest, anOpenListRepaintsOnlyForARowOnScreen)
{
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    PaymentRequestList *list = openAll();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(shownOnceCaughtUp(view, list).listed, followedPrepared + followedSent);
    DatasListView *grid = list->grid();
    const IndexedScrollView::Range onScreen = grid->visibleRange();
    ASSERT_FALSE(onScreen.isEmpty());
    ASSERT_LT(onScreen.last, list->dataSet().length() - 100) << "many rows out of sight";
    int paints = 0;
    PaintCounter counter(grid, paints);
    struct Case
    {
        const char *what;
        // The row written, by its index in the list, and what is written to its request.
        int index;
        QString set;
        std::function<bool(const PaymentRequestModel &)> stored;
        bool repainted;
    };
    const auto amountStored = [](const PaymentRequestModel &row) {
        return row.InvoiceAmountTTC == 4321;
    };
    const Case cases[] = {
        {"a row far below those shown", list->dataSet().length() - 1,
         QStringLiteral("[InvoiceAmountTTC] = 4321"), amountStored, false},
        {"a row on screen, its invoice's key kept", onScreen.first + 1,
         QStringLiteral("[AtpInvoiceKey] = 'cle-facture-tenue'"),
         [](const PaymentRequestModel &row) { return row.AtpInvoiceKey == u"cle-facture-tenue"; },
         false},
        {"a row on screen, not selected", onScreen.first + 2,
         QStringLiteral("[InvoiceAmountTTC] = 4321"), amountStored, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = list->dataSet().idOfIndex(c.index);
        ASSERT_NE(id, list->selectedId());
        shownOnceCaughtUp(view, list);
        QCoreApplication::processEvents();
        paints = 0;
        const int rebuilds = list->gridRebuildCount();
        sqlite::connection().execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET ") + c.set +
                                         QStringLiteral(" WHERE [Id] = ?"),
                                     {id});
        shownOnceCaughtUp(view, list);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.stored(*list->dataSet().rowOfIndex(c.index)));
        EXPECT_EQ(list->gridRebuildCount(), rebuilds) << "the same rows in the same places";
        EXPECT_EQ(paints > 0, c.repainted) << paints << " paints";
    }
}

// "Supprimer toutes les données", confirmed: the dashboard's figures, panels and lists show no
// request any more.
TEST_F(ListsFollowWritesTest, deletingAllTheDataEmptiesTheDashboard)
{
    MainView *view = started();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tiles()[1]->countLine()->text(), DashboardTile::countText(followedPrepared));
    ASSERT_EQ(shownOnceCaughtUp(view, nullptr).panels,
              (std::array<int, 3>{followedPrepared, followedSent, 0}));

    QCoro::Task<void> road =
        ScreenActions::open(ScreenAction::databaseDelete, &harness.host().window());
    const auto messageTitled = [](const QString &title) {
        ZuDialogButtons *found = nullptr;
        AppHarness::waitUntil([&] {
            ModalRoute *route = ModalRoute::top();
            found = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
            return found && found->titleText() && found->titleText()->text() == title;
        });
        return found && found->titleText()->text() == title ? found : nullptr;
    };
    const auto press = [](ZuDialogButtons *message, ModalDialogActionResults result) {
        QWidget *button = message->button(result);
        ASSERT_NE(button, nullptr);
        clickAt(button, QRectF(button->rect()).center());
        QCoreApplication::processEvents();
    };
    // The question asks for "Oui" four times.
    ZuDialogButtons *question = messageTitled(QStringLiteral("Supprimer toutes les données"));
    ASSERT_NE(question, nullptr);
    for (int tap = 0; tap < 4; ++tap)
        press(question, ModalDialogActionResults::yes);
    ZuDialogButtons *told = messageTitled(QStringLiteral("Suppression de toutes les données"));
    ASSERT_NE(told, nullptr);
    press(told, ModalDialogActionResults::close);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return road.isReady(); }));

    EXPECT_EQ(shownOnceCaughtUp(view, nullptr).panels, (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return view->tiles()[1]->countLine()->text() == DashboardTile::countText(0) &&
               view->tiles()[2]->countLine()->text() == DashboardTile::countText(0);
    })) << view->tiles()[1]->countLine()->text().toStdString();
    for (RequestPanel *panel : view->panels())
        EXPECT_EQ(panel->badgeCount(), 0);
}

} // namespace
