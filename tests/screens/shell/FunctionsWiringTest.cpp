// The "Fonctions" entries of the running application that ask URSSAF about the requests sent:
// the search screen from its menu entry and from the "Recherche" button, and the status update,
// which asks its token as a press does.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/search/SearchResultList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/requests/StoredRequests.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

const QString searchEntry = QStringLiteral("Recherche d'informations sur vos demandes");
const QString statusEntry = QStringLiteral("Mise à jour du statut des demandes");

// Waits until the entry is offered, then chooses it.
bool choose(MyApp &app, const QString &label)
{
    // A null entry counts as not offered yet, so the wait goes on instead of dereferencing it.
    if (!AppHarness::waitUntil([&] {
            QAction *entry = functionsEntry(app, label);
            return entry && entry->isEnabled();
        }))
        return false;
    // The entry is looked up again because the pointer found while polling is local to the lambda.
    functionsEntry(app, label)->trigger();
    return true;
}

SearchResultList *openedSearch()
{
    return awaitFrameBody<SearchResultList>();
}

// Polls the top modal route until its content is a ZuDialogButtons; no route, or a route with
// other content, keeps the wait going. The result is null when the wait ends without one, so
// callers assert it before reading the texts.
ZuDialogButtons *openedMessage()
{
    ZuDialogButtons *message = nullptr;
    AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        message = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        return message != nullptr;
    });
    return message;
}

// Reads the status from the database rather than from a screen. No match and several matches both
// give an empty string, so a missing or duplicated request fails a comparison with "10" or "70".
QString storedStatus(const QString &atpId)
{
    // Default filters are off, which leaves the id as the only condition set here.
    PaymentRequestDataSet requests({.defaultFilters = false});
    requests.filter = QStringLiteral("[PAYMENT_REQUEST].[AtpIdDemandePaiement] = ?");
    requests.filterArguments = {atpId};
    requests.fill();
    return requests.length() == 1 ? requests.row().StatusCode : QString();
}

// The constructor only prepares the harness; each test starts the application itself, so a test
// can queue server replies before the first request leaves.
class FunctionsWiringTest : public ::testing::Test
{
protected:
    FunctionsWiringTest()
    {
        AppHarness::Options options;
        options.credentials = true;
        // The database holds a single request, DEMANDE-1, dated three days back with status 10,
        // which the update tests move to 70.
        options.ownDatabase = [] {
            storeRequest(sentRequest(QStringLiteral("DEMANDE-1"),
                                     QDateTime::currentDateTime().addDays(-3),
                                     QStringLiteral("10")));
        };
        harness.emplace(options);
    }

    // The application started, connected to URSSAF, the open request synchronised once at the
    // connection and the dashboard's refreshes that follow over.
    MyApp &started()
    {
        MyApp &app = harness->start();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value: a failed wait is recorded and the test still runs on.
        EXPECT_TRUE(AppHarness::waitUntil([&] {
            auto *view = qobject_cast<MainView *>(app.homeView());
            // The view is checked before its refresher is read. Two refreshes are accounted for
            // either as 2 ended and 0 joined, or as 1 ended and 1 joined.
            return AppFlags::appInitialized && ApiAccess.checkConnexion() && view &&
                   harness->server().requests(Endpoint::search).size() == 1 &&
                   // The start-up's refresh and the one asked after the synchronisation (served by
                   // the first when it had not read yet).
                   view->refresher().endedCount() + view->refresher().joinedCount() >= 2 &&
                   !view->refresher().isRunning() && !AppFlags::dashboardRefreshRequested;
        }));
        return app;
    }

    // Empty until the constructor body has filled in the options.
    std::optional<AppHarness> harness;
};

TEST_F(FunctionsWiringTest, theMenuEntryAndTheSearchButtonOpenTheSearchScreen)
{
    MyApp &app = started();

    ASSERT_TRUE(choose(app, searchEntry));
    ASSERT_NE(openedSearch(), nullptr);
    EXPECT_EQ(Pages::routes().size(), 1);
    Pages::popUntilRoot(&app.window());

    auto *buttons = app.window().findChild<DesktopButtonsBar *>();
    ASSERT_NE(buttons, nullptr);
    // The first search screen must be gone, or it could be taken for the one the button opens. The
    // size is tested before index 3, the fourth button, is read.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return Pages::routes().isEmpty() && buttons->items().size() > 3 &&
               buttons->items()[3].enabled;
    }));
    QWidget *search = buttons->buttonBar()->itemWidgets().value(3);
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
    EXPECT_NE(openedSearch(), nullptr);
    Pages::popUntilRoot(&app.window());
}

// The reply is queued only after started(), so the synchronisation at the connection cannot
// consume it.
TEST_F(FunctionsWiringTest, theStatusUpdateEntryStoresTheNewStatusesTellsTheUserAndRefreshes)
{
    MyApp &app = started();
    auto *view = qobject_cast<MainView *>(app.homeView());
    ASSERT_NE(view, nullptr);
    // Baseline for the last wait: with 2 refreshes started so far, it needs an ended count of at
    // least 3.
    const int refreshes = view->refresher().startedCount();
    ASSERT_EQ(storedStatus(QStringLiteral("DEMANDE-1")), QStringLiteral("10"));
    UrssafTestServer::Reply paid;
    paid.body = R"({"infoDemandePaiements":[{"idDemandePaiement":"DEMANDE-1",)"
                R"("statut":{"code":"70","libelle":"Payée"}}]})";
    harness->server().enqueue(Endpoint::search, paid);
    const qsizetype searchesBefore = harness->server().requests(Endpoint::search).size();

    ASSERT_TRUE(choose(app, statusEntry));
    ZuDialogButtons *message = openedMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Information"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Le statut de demandes de paiement a été mis à jour."));
    // Exactly one more search: 1 after the start, 2 after the entry.
    EXPECT_EQ(harness->server().requests(Endpoint::search).size(), searchesBefore + 1);
    EXPECT_EQ(storedStatus(QStringLiteral("DEMANDE-1")), QStringLiteral("70"));

    // The dashboard reads the new statuses once.
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return view->refresher().endedCount() > refreshes && !view->refresher().isRunning();
    }));
    Pages::popUntilRoot(&app.window());
}

// No token held (URSSAF refused the keeper's request a moment ago, and the keeper waits): the
// entry asks its own at once as a press does, shows that it waits, then updates and says so.
TEST_F(FunctionsWiringTest, theStatusUpdateEntryAsksItsTokenWhenNoneIsHeld)
{
    // Queued before the start so that the application's first token request receives the 503.
    harness->server().enqueue(Endpoint::token, {.status = 503, .body = "{}"});
    MyApp &app = harness->start();
    const auto tokens = [&] { return harness->server().requests(Endpoint::token).size(); };
    // The refused request must be over before the entry is chosen, so that the second token
    // request can be told from the first.
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return shellShown(*harness, app) && tokens() == 1 && !ApiAccess.isConnecting; }));
    ASSERT_FALSE(ApiAccess.checkConnexion());
    UrssafTestServer::Reply paid;
    paid.body = R"({"infoDemandePaiements":[{"idDemandePaiement":"DEMANDE-1",)"
                R"("statut":{"code":"70","libelle":"Payée"}}]})";
    // A default reply, not a queued one, so it serves however many searches follow the connection.
    harness->server().setDefaultReply(Endpoint::search, paid);
    // Holding the token's answer keeps the application waiting long enough for the cursor to be
    // checked.
    harness->server().holdAnswers(Endpoint::token);

    ASSERT_TRUE(choose(app, statusEntry));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return tokens() == 2; }));
    // Qt returns null when no override cursor is set, hence the assertion before the shape is
    // read.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "it shows that it waits";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    harness->server().releaseAnswers(Endpoint::token);

    ZuDialogButtons *message = openedMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Information"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Le statut de demandes de paiement a été mis à jour."));
    // Null again means that the busy cursor was restored once the wait ended.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Still two: the refused request and the entry's own.
    EXPECT_EQ(tokens(), 2);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_EQ(storedStatus(QStringLiteral("DEMANDE-1")), QStringLiteral("70"));
    Pages::popUntilRoot(&app.window());
}

} // namespace
