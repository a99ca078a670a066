// The dashboard: its figures and charts after a refresh, when it refreshes, its size gate and
// its not-connected panel.

#include "app/screens/dashboard/MainView.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "app/shell/AppFlags.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "common/core/values/Currency.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "tests/screens/dashboard/DashboardScreenTest.h"
#include "tests/screens/support/TabWalk.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>
#include <QTest>

namespace {

// Builds a local date at 10:00. The month counts from 1 here while the chart points count from 0,
// so mainViewAt(2024, 1, 15) lands in points[0] and December in points[11].
QDateTime mainViewAt(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}

// Reads each tile as one "amount / count" string, in the order of tiles(), so that a single list
// comparison checks both figures of every tile and a failure prints them together.
QStringList tileTexts(MainView *view)
{
    QStringList texts;
    for (DashboardTile *tile : view->tiles())
        texts << tile->amountText()->text() + " / " + tile->countLine()->text();
    return texts;
}

// The expected counterpart of one entry of tileTexts(). It goes through DashboardTile's own
// formatters, so these tests check which figures are shown and not how they are written: a change
// of number format alone does not fail them.
QString tile(double amount, int count)
{
    return DashboardTile::amountText(amount) + " / " + DashboardTile::countText(count);
}

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class MainViewTest : public DashboardScreenTest
{
};

TEST_F(MainViewTest, aRefreshComputesTheTilesTheChartsAndThePies)
{
    // Each kind has its own count, so a figure read from the wrong kind would show. The sent
    // invoice must stay out of the first tile, which expects the two offered ones alone.
    connectTo(
        QStringLiteral("compta.db"),
        {.offeredInvoices = 2, .sentInvoices = 1, .registeredCustomers = 3, .otherCustomers = 1});
    // No status is given, which makes these two the prepared requests: 50 + 70 = 120 in the second
    // tile.
    storeRequest({.invoiceTTC = 50});
    storeRequest({.invoiceTTC = 70});
    storeRequest({.status = "10", .invoiceTTC = 100, .sent = mainViewAt(2024, 1, 15)});
    // Status 30 is sent, and its transfer is a validated amount.
    storeRequest({.status = "30",
                  .invoiceTTC = 200,
                  .sent = mainViewAt(2023, 12, 20),
                  .transfer = 150,
                  .transferDate = mainViewAt(2024, 2, 3)});
    // The amount transferred (280) differs from the invoice's (300) on purpose: the last tile must
    // show 300, while the paid curve must show 280.
    storeRequest({.status = "70",
                  .invoiceTTC = 300,
                  .sent = mainViewAt(2024, 1, 5),
                  .transfer = 280,
                  .transferDate = mainViewAt(2024, 3, 1)});
    // Status 40 counts as rejected: it appears in the status pie, but its 10 must enter neither
    // the sent tile nor the paid one.
    storeRequest({.status = "40", .invoiceTTC = 10, .sent = mainViewAt(2024, 4, 1)});
    MainView *view = makeView();
    EXPECT_EQ(tileTexts(view), QStringList(4, tile(0, 0))) << "0 until the first refresh";

    refreshAndWait();
    EXPECT_EQ(view->shown(), MainView::Shown::dashboard);
    // In order: the two offered invoices at 120 each give 240; the prepared requests give 50 + 70
    // = 120; statuses 10 and 30 give 100 + 200 = 300; status 70 alone gives the final 300, from
    // its invoice amount.
    EXPECT_EQ(tileTexts(view),
              (QStringList{tile(240, 2), tile(120, 2), tile(300, 2), tile(300, 1)}));
    EXPECT_EQ(view->redrawCount(), 1);

    const DashboardChartData &charts = *view->datas().charts();
    // One series for each year with requests sent, the latest first: index 0 is 2024 and index 1
    // is 2023. An assertion, since the lines below index both.
    ASSERT_EQ(charts.turnover.size(), 2);
    EXPECT_EQ(charts.turnover[0].label, "2024");
    EXPECT_DOUBLE_EQ(charts.turnover[0].points[0].y, 400) << "January 2024: 100 + 300";
    EXPECT_DOUBLE_EQ(charts.turnover[1].points[11].y, 200) << "December 2023";
    // Transfers are placed by their transfer date and not by the date sent: the request sent in
    // December 2023 was transferred in February 2024, hence index 1, and the paid one in March,
    // hence index 2.
    EXPECT_DOUBLE_EQ(charts.validated.points[1].y, 150);
    EXPECT_DOUBLE_EQ(charts.paid.points[2].y, 280);
    EXPECT_EQ(charts.registeredCount, 3);
    EXPECT_EQ(charts.nonRegisteredCount, 1);
    // 3 registered customers out of 3 + 1, as a percentage and not a fraction.
    EXPECT_DOUBLE_EQ(charts.registeredShare, 75);
    QStringList statusLabels;
    for (const dataPieCharts &item : charts.statusPie.items)
        statusLabels << item.label;
    // The pie splits the six requests: two without a status, 10 and 30 as sent, 70 as paid and 40
    // as rejected. A status with no request keeps its entry, with a count of 0.
    EXPECT_EQ(statusLabels,
              (QStringList{"2 préparées", "2 envoyées", "1 payées", "0 annulées", "1 rejetées"}));

    // The charts were redrawn with the refresh: January's bar names its month.
    AnnualTurnoverEvolutionChart *turnover = view->turnoverChart();
    EXPECT_FALSE(turnover->isWaiting());
    const QRectF january = turnover->barRect(0, 0);
    // The centre of an empty rectangle would point at no bar, and the tooltip check below would
    // then fail for a misleading reason.
    ASSERT_FALSE(january.isEmpty());
    QWidget *viewport = turnover->plot()->viewport();
    // barRect() answers in the chart's coordinates, but the mouse events go to the plot's
    // viewport, so the point is mapped from one to the other.
    QTest::mouseMove(viewport, viewport->mapFrom(turnover, january.center().toPoint()));
    EXPECT_EQ(turnover->tooltip()->text(), Currency::formatToString(400) + "\nJanvier");
    EXPECT_EQ(view->customerChart()->registeredLine()->text(), "3");
}

TEST_F(MainViewTest, onlyABuildThatFindsTheRequestRefreshes)
{
    connectTo(QStringLiteral("compta.db"), {.offeredInvoices = 1});
    MainView *view = makeView();
    refreshAndWait();
    ASSERT_EQ(view->refresher().startedCount(), 1);
    EXPECT_FALSE(AppFlags::dashboardRefreshRequested) << "the build took the request";

    // Builds of focus changes, dialogs and connection changes: nothing is read again.
    for (int i = 0; i < 5; ++i)
        view->rebuild();
    // Lets the event loop turn before counting; without it a refresh wrongly queued by the
    // rebuilds would not have begun yet and would go unseen.
    settle();
    EXPECT_EQ(view->refresher().startedCount(), 1);

    // Several shell ticks asking before the refresh could begin: one refresh serves them.
    for (int i = 0; i < 4; ++i) {
        // The flag is raised again before each build because a build clears it. The event loop
        // does not turn within this loop, so the four requests pile up before a refresh can begin.
        AppFlags::dashboardRefreshRequested = true;
        view->rebuild();
    }
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->refresher().isRunning(); }, 30000));
    settle();
    // From 1 to 2 and not to 5: the four requests were merged. The redraw count follows the
    // refreshes, one for each.
    EXPECT_EQ(view->refresher().startedCount(), 2);
    EXPECT_EQ(view->refresher().endedCount(), 2);
    EXPECT_EQ(view->redrawCount(), 2);
}

TEST_F(MainViewTest, theDashboardShowsOnlyInAWindowLargerThan800By600)
{
    connectTo(QStringLiteral("compta.db"), {});
    MainView *view = makeView();
    struct Case
    {
        QSize window;
        MainView::Shown shown;
    };
    // Both bounds are strict. Each refused case puts one dimension exactly on its limit (800 wide,
    // or 600 high) with the other well above, so each bound is tested alone; 801 by 601 is the
    // smallest size accepted.
    const Case cases[] = {{{900, 700}, MainView::Shown::dashboard},
                          {{800, 700}, MainView::Shown::empty},
                          {{900, 600}, MainView::Shown::empty},
                          {{801, 601}, MainView::Shown::dashboard}};
    for (const Case &test : cases) {
        // The window and the view get the same size, so that the gate sees one consistent size.
        mainWindow().resize(test.window);
        view->resize(test.window);
        settle();
        EXPECT_EQ(view->shown(), test.shown) << test.window.width() << "x" << test.window.height();
    }
    // The window is still 801 by 601 from the last case, so size cannot explain the change: only
    // the lost link does. The flag is a plain static, and the view takes it into account at its
    // next build.
    QuarvoCompta::connected = false;
    view->rebuild();
    EXPECT_EQ(view->shown(), MainView::Shown::notConnected);
    EXPECT_TRUE(view->notConnectedPanel()->isVisible());
}

TEST_F(MainViewTest, theNotConnectedPanelConnectsAnAccountingFileAndRefusesAnyOther)
{
    // The file is only created here, not linked as connectTo() would do, so the view starts on the
    // not-connected panel.
    const QString accounting = accountingFile(QStringLiteral("compta.db"), {.offeredInvoices = 3});
    makeAccountingFile(path(QStringLiteral("notes.db")), false);
    FakeFileDialogService dialogs;
    MainView *view = makeView();
    view->setFileDialogs(&dialogs);
    refreshAndWait();
    ASSERT_EQ(view->shown(), MainView::Shown::notConnected);
    NotConnectedPanel *panel = view->notConnectedPanel();
    EXPECT_EQ(panel->message()->text(),
              QStringLiteral("Pour utiliser cette extension, vous devez installer le logiciel "
                             "Quarvo Compta. \nVous devez ensuite connecter cette extension à "
                             "la base de données du logiciel Quarvo Compta"));

    // Cancelled: nothing.
    click(panel->selectButton());
    settle();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].types.extensions, QStringList{"db"});
    EXPECT_EQ(ModalRoute::top(), nullptr);

    // Not an accounting file: told once checked off the interface thread, and the panel stays.
    dialogs.choices = {path(QStringLiteral("notes.db"))};
    click(panel->selectButton());
    // The check runs on another thread, so the message is waited for and not expected as soon as
    // the click returns.
    ASSERT_TRUE(QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }));
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Fichier non valide\u00A0!"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Le fichier que vous avez sélectionné ne correspond pas à un "
                             "fichier de la base de données du logiciel Quarvo Compta."));
    // A click outside must not close the message: the button is the way out used next.
    EXPECT_FALSE(ModalRoute::top()->options().barrierDismissible);
    click(message->button(ModalDialogActionResults::close));
    settle();
    EXPECT_FALSE(QuarvoCompta::connected);
    EXPECT_EQ(view->shown(), MainView::Shown::notConnected);

    // An accounting file: connected, refreshed, and the dashboard replaces the panel.
    dialogs.choices = {accounting};
    // Taken before the click, so that the wait ends on the refresh started by this link and not on
    // the one already done above.
    const int ended = view->refresher().endedCount();
    click(panel->selectButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->refresher().endedCount() > ended; }, 30000));
    settle();
    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_EQ(view->shown(), MainView::Shown::dashboard);
    EXPECT_EQ(view->tiles()[0]->countLine()->text(), DashboardTile::countText(3));
    EXPECT_TRUE(AppFlags::shellRebuildRequested) << "the menus follow the new link";
}

// A keyboard user reaches the panel's button with Tab and presses it with Space or Enter.
TEST_F(MainViewTest, theNotConnectedPanelsButtonIsReachedAndPressedFromTheKeyboard)
{
    FakeFileDialogService dialogs;
    MainView *view = makeView();
    view->setFileDialogs(&dialogs);
    refreshAndWait();
    ASSERT_EQ(view->shown(), MainView::Shown::notConnected);
    ZuIconButton *button = view->notConnectedPanel()->selectButton();
    // Compared as a whole list, so a second stop appearing on the panel would fail here as well as
    // a missing one.
    EXPECT_EQ(tabControls(view), QList<QWidget *>{button}) << "the button is the only stop";
    QApplication::setActiveWindow(&mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    // The focus starts on the window itself, so the button has to be reached by Tab and not found
    // already focused.
    mainWindow().setFocus();
    PersonTyping typing(clock());
    // Bounded to ten presses, so that an unreachable button fails the assertion below instead of
    // looping for ever.
    for (int i = 0; i < 10 && !button->hasFocus(); ++i)
        typing.press(Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus()) << "reached by Tab";
    // The fake has no file to give, so each key ends in a cancelled dialog and the panel stays for
    // the next one. The expected count is 1 after Space, then 2 after Return.
    int asked = 0;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        typing.press(key);
        settle();
        EXPECT_EQ(int(dialogs.requests.size()), ++asked) << key;
    }
}

namespace {

// The control holding the focus is a visible stop of `root`, and Tab moves the focus onto
// another visible control. Failures name `change`.
void expectFocusOnAStop(PersonTyping &typing, QWidget *root, const QString &change)
{
    const std::string name = change.toStdString();
    // A failed ASSERT returns from this helper only: the calling test goes on to its next step,
    // which is why each message carries the name of the change.
    QWidget *focus = PersonTyping::target();
    ASSERT_NE(focus, nullptr) << name << ": the focus is on nothing";
    const QList<QWidget *> stops = tabControls(root);
    EXPECT_TRUE(focus->isVisible() && stops.contains(tabControlOf(focus)))
        << name << ": the focus is on " << describeControl(focus).toStdString();
    // Stricter than being on some stop: the focus must be on the first one. value(0) gives a null
    // pointer when the list is empty, where indexing would not be allowed.
    EXPECT_EQ(tabControlOf(focus), stops.value(0))
        << name << ": " << describeControl(focus).toStdString() << " rather than "
        << describeControl(stops.value(0)).toStdString();
    typing.press(Qt::Key_Tab);
    QWidget *next = PersonTyping::target();
    ASSERT_NE(next, nullptr) << name << ": Tab leaves the focus on nothing";
    // With a single stop, as on the not-connected panel, Tab may well come back to the same
    // control, so a move is required only when there is somewhere else to go.
    if (stops.size() > 1) {
        EXPECT_NE(tabControlOf(next), tabControlOf(focus)) << name << ": Tab does not move";
    }
    EXPECT_TRUE(next->isVisible() && stops.contains(tabControlOf(next)))
        << name << ": Tab reaches " << describeControl(next).toStdString();
}

} // namespace

// After each change of screen made from the keyboard (a refused file's message closed, the
// panel replaced by the dashboard, a list closed) the focus is on the first control of what is
// shown, and Tab goes on from there.
TEST_F(MainViewTest, afterEachChangeOfScreenTheFocusIsOnItsFirstControl)
{
    const QString accounting = accountingFile(QStringLiteral("compta.db"), {.offeredInvoices = 3});
    makeAccountingFile(path(QStringLiteral("notes.db")), false);
    FakeFileDialogService dialogs;
    MainView *view = makeView();
    view->setFileDialogs(&dialogs);
    refreshAndWait();
    ASSERT_EQ(view->shown(), MainView::Shown::notConnected);
    QApplication::setActiveWindow(&mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    ZuIconButton *select = view->notConnectedPanel()->selectButton();
    // The test starts where a keyboard user would be, on the button, so that Space opens the file
    // dialog.
    select->setFocus(Qt::TabFocusReason);
    PersonTyping typing(clock());

    // A refused file: its message closed by the keyboard gives the focus back to the panel.
    dialogs.choices = {path(QStringLiteral("notes.db"))};
    typing.press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }));
    // The message must hold the keyboard before the next Space, which is meant to press its button
    // and not the panel's again.
    activateTopRoute();
    typing.press(Qt::Key_Space);
    settle();
    ASSERT_EQ(ModalRoute::top(), nullptr);
    // A widget has the keyboard focus only in the active window, so the main window is made active
    // again before the focus is examined.
    QApplication::setActiveWindow(&mainWindow());
    settle();
    expectFocusOnAStop(typing, view, QStringLiteral("the message closed"));

    // The first link: the dashboard replaces the panel.
    select->setFocus(Qt::TabFocusReason);
    dialogs.choices = {accounting};
    const int ended = view->refresher().endedCount();
    typing.press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->refresher().endedCount() > ended; }, 30000));
    settle();
    ASSERT_EQ(view->shown(), MainView::Shown::dashboard);
    expectFocusOnAStop(typing, view, QStringLiteral("the first link"));
}

// A keyboard user reaches every action of the dashboard with Tab: the buttons bar, the first
// tile's count, each panel's menu and list, and from a list the icon of its selected row.
TEST_F(MainViewTest, everyActionOfTheDashboardIsReachedByTab)
{
    connectTo(QStringLiteral("compta.db"), {.offeredInvoices = 2, .registeredCustomers = 1});
    // One prepared and one sent request, so that at least one list has a selected row whose
    // actions can be reached.
    storeRequest({.invoiceTTC = 50});
    storeRequest({.status = "10", .invoiceTTC = 100, .sent = mainViewAt(2024, 1, 15)});
    MainView *view = makeView();
    refreshAndWait();
    ASSERT_EQ(view->shown(), MainView::Shown::dashboard);
    QApplication::setActiveWindow(&mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));

    // Taken once the dashboard is shown and used as the order of the Tab cycle. The checks that
    // follow make sure the list itself holds the expected controls; otherwise a control missing
    // from it would also go unnoticed in the cycle.
    const QList<QWidget *> expected = tabControls(view);
    EXPECT_TRUE(expected.contains(view->tiles()[0]->countLine()))
        << describeControls(expected).join("; ").toStdString();
    for (RequestPanel *panel : view->panels())
        EXPECT_TRUE(expected.contains(panel->menuIcon())) << panel->title()->text().toStdString();
    PersonTyping typing(clock());
    expectTabCycle(typing, QStringLiteral("dashboard"), expected);

    int rowsWithActions = 0;
    for (RequestPanel *panel : view->panels()) {
        for (DatasListView *grid : panel->findChildren<DatasListView *>()) {
            // No row is selected, as in an empty list, so there is no row action to reach.
            if (grid->selectedIndex() < 0)
                continue;
            ++rowsWithActions;
            expectRowActionsReached(typing, panel->title()->text(), grid);
        }
    }
    // Guards the loop above, which would pass without checking anything if every grid were
    // skipped.
    EXPECT_GT(rowsWithActions, 0);
}

TEST_F(MainViewTest, afterReconnectingToAnotherFileTheFiguresComeFromIt)
{
    connectTo(QStringLiteral("first.db"),
              {.offeredInvoices = 1, .registeredCustomers = 1, .otherCustomers = 1});
    MainView *view = makeView();
    refreshAndWait();
    ASSERT_EQ(view->tiles()[0]->countLine()->text(), DashboardTile::countText(1));

    // Each count differs from the first file's (4 for 1, 3 for 1, 0 for 1), so a figure kept from
    // the old link cannot pass for a new one.
    connectTo(QStringLiteral("second.db"),
              {.offeredInvoices = 4, .registeredCustomers = 3, .otherCustomers = 0});
    refreshAndWait();
    EXPECT_EQ(view->tiles()[0]->countLine()->text(), DashboardTile::countText(4));
    // Four offered invoices at 120 each.
    EXPECT_EQ(view->tiles()[0]->amountText()->text(), DashboardTile::amountText(480));
    EXPECT_EQ(view->datas().charts()->registeredCount, 3);
    EXPECT_EQ(view->datas().charts()->nonRegisteredCount, 0);
}

TEST_F(MainViewTest, theLayoutHoldsTheButtonsBarTheFourTilesAndTheThreePanels)
{
    connectTo(QStringLiteral("compta.db"), {});
    MainView *view = makeView();
    // Built and settled without waiting for a refresh: the layout must be there whatever the
    // figures are, and the heights read below need the pending layout work done.
    view->rebuild();
    settle();
    EXPECT_TRUE(view->buttonsBar()->isVisible());
    QStringList labels;
    for (DashboardTile *tile : view->tiles())
        labels << tile->label()->text();
    // The order matters as much as the words: the other tests read the tiles by index, tiles()[0]
    // being the invoices to send.
    EXPECT_EQ(labels, (QStringList{"Factures à transmettre", "Demandes préparées",
                                   "Demandes envoyées", "Factures payées"}));
    QStringList panels;
    for (RequestPanel *panel : view->panels())
        panels << panel->title()->text();
    EXPECT_EQ(panels, (QStringList{"Demandes en préparation", "Demandes envoyées",
                                   "Virements de l'Urssaf"}));
    EXPECT_EQ(view->panels()[0]->status(), RequestStatus::prepare);
    EXPECT_EQ(view->panels()[2]->status(), RequestStatus::paid);
    // A panel could exist and have its title yet be squeezed to nothing by the layout, so each
    // must have a real height.
    for (RequestPanel *panel : view->panels())
        EXPECT_GT(panel->height(), 100);
}
