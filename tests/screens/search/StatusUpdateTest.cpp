// "Mise à jour du statut des demandes": the statuses stored change and the user is told.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/shell/AppFlags.h"
#include "app/shell/menu/MenuBarItems.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/screens/search/SearchScreenTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using Endpoint = UrssafTestServer::Endpoint;

class StatusUpdateTest : public SearchScreenTest
{
};

TEST_F(StatusUpdateTest, theStoredStatusesChangeAndTheUserIsTold)
{
    storeRequest(QStringLiteral("SENT"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // Already at 70, so this one must stay out of the ids posted below, while SENT goes from 10 to
    // 70.
    storeRequest(QStringLiteral("PAID"), QDateTime(QDate(2024, 3, 2), QTime(9, 0)),
                 QStringLiteral("70"));
    server->enqueue(Endpoint::search,
                    answer({result("SENT", R"("statut":{"code":"70","libelle":"Payée"},)"
                                           R"("infoVirement":{"mntVirement":95.5,)"
                                           R"("dateVirement":"2024-03-12T00:00:00"})")}));
    // These flags are static and outlive a test: cleared here, they can only be true below because
    // this update set them.
    AppFlags::dashboardRefreshRequested = false;
    AppFlags::shellRebuildRequested = false;

    // Held in a local and not waited for at once, because the dialog has to be answered from this
    // same thread first.
    QCoro::Task<void> update = MenuBarItems::statusUpdate(&mainWindow());
    ASSERT_TRUE(QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }, 15000));
    auto *message = topMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Information"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Le statut de demandes de paiement a été mis à jour."));

    // Only the request whose status can still change was asked about, and it took the answer.
    const QList<UrssafTestServer::Request> calls = server->requests(Endpoint::search);
    // Stops the test here on another count, as calls[0] is read next.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(calls[0].body)
                  .object()
                  .value(QStringLiteral("idDemandePaiements"))
                  .toArray(),
              QJsonArray{QStringLiteral("SENT")});
    const PaymentRequestModel sent = stored(QStringLiteral("SENT"));
    EXPECT_EQ(sent.StatusCode, QStringLiteral("70"));
    EXPECT_EQ(sent.StatusLabel, QStringLiteral("Payée"));
    EXPECT_DOUBLE_EQ(sent.TransfertAmount, 95.5);
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    EXPECT_TRUE(AppFlags::shellRebuildRequested);

    click(message->button(ModalDialogActionResults::close));
    ASSERT_TRUE(QTest::qWaitFor([&update] { return update.isReady(); }, 30000));
}

// An update that could not be made is never told as made: when URSSAF refuses the token
// (dropped, as a logout does), and when it cannot be reached though a token is held.
TEST_F(StatusUpdateTest, anUpdateThatCouldNotBeMadeSaysSo)
{
    storeRequest(QStringLiteral("SENT"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    struct Case
    {
        const char *what;
        // Run just before its own update, not when the table is built, since the cases change the
        // same global access data.
        std::function<void()> arrange;
        QString shown;
    };
    // The order matters: the second case leaves the closed address in force, so a case added after
    // it would not reach the server either.
    const Case cases[] = {
        {"a refused token",
         [this] { server->enqueue(Endpoint::search, UrssafTestServer::unauthorized()); },
         QStringLiteral("Le statut des demandes de paiement n'a pas pu être mis à jour.\nL'Urssaf "
                        "n'accepte plus la connexion en cours (jeton refusé)\u00A0: l'application "
                        "s'est déconnectée et va se reconnecter. Réessayez dans quelques "
                        "instants.")},
        {"URSSAF out of reach",
         [] {
             ApiAccess.accessToken = QStringLiteral("held");
             // The refusal before dropped the token, so one is put back with ten minutes left: the
             // failure then comes from the address and not from a missing token.
             ApiAccess.expiration = QDateTime::currentDateTime().addSecs(600);
             ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
         },
         QStringLiteral("Le statut des demandes de paiement n'a pas pu être mis à jour.\n") +
             ApiCause::ofCall({.failure = ApiFailure::unreachable})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        QCoro::Task<void> update = MenuBarItems::statusUpdate(&mainWindow());
        ASSERT_TRUE(QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }, 15000));
        auto *message = topMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->titleText()->text(), QStringLiteral("Mise à jour impossible"));
        EXPECT_EQ(message->messageText()->text(), c.shown);
        click(message->button(ModalDialogActionResults::close));
        // Each update must end before the next case starts, or its dialog could be taken for the
        // next one's.
        ASSERT_TRUE(QTest::qWaitFor([&update] { return update.isReady(); }, 30000));
    }
    // One for both cases: the refused call reached the server, the one to the closed address did
    // not.
    EXPECT_EQ(server->requests(Endpoint::search).size(), 1);
    // Neither failure touched the stored code, still the 10 it was stored with.
    EXPECT_EQ(stored(QStringLiteral("SENT")).StatusCode, QStringLiteral("10"));
}
