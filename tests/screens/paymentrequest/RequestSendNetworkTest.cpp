// The user's "Envoyer" in the running application whatever network state the system reports:
// a press asks its token (that report may be out of date), shows that it waits, and is told
// once.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/PaymentRequestListController.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/screens/support/SendRoadFiles.h"
#include "tests/screens/support/ShellDriving.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// The application started with the send road's files and credentials while the system reports
// no network; its request list open. The keeper's own requests are held back for the test's
// length (its tick due in an hour), so that every token request is a press's.
class RequestSendNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHarness::Options options{
            .accounting = sendRoadAccounting, .credentials = true, .ownDatabase = sendRoadRequest};
        options.app.connection.autoConnectIntervalMs = 3'600'000;
        harness = std::make_unique<AppHarness>(options);
        harness->network().connections = QList<ConnectionKind>{};
        MyApp &app = harness->start();
        ASSERT_TRUE(AppHarness::waitUntil([&] { return shellShown(*harness, app); }));
        screen.emplace(
            ScreenActions::open(ScreenAction::paymentRequestList, &harness->host().window()));
        list = awaitFrameBody<PaymentRequestList>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return list->dataSet().length() == 1; }));
        request = list->dataSet().getFirstId();
        ASSERT_EQ(tokens(), 0) << "the keeper is held back";
    }
    void TearDown() override
    {
        Pages::popUntilRoot(&harness->host().window());
        AppHarness::waitUntil([&] { return !screen || screen->isReady(); });
        screen.reset();
        harness.reset();
    }

    qsizetype tokens() const { return harness->server().requests(Endpoint::token).size(); }
    int posts() const { return harness->server().posts(Endpoint::paymentRequest); }
    // A click on the request's "Envoyer".
    void pressSend()
    {
        const QRectF send = list->grid()->partRect(list->dataSet().indexOfId(request), 6, 0);
        ASSERT_FALSE(send.isEmpty());
        clickAt(list->grid(), send.center());
    }
    // The request's "Envoyer" as the list draws it now.
    CellButton sendButton()
    {
        const ListRow row = list->controller().rowChild(list->dataSet().indexOfId(request));
        const auto *button = std::get_if<CellButton>(&row.cells.at(6).child->parts.at(0));
        return button ? *button : CellButton{};
    }
    static ZuDialogButtons *shownMessage()
    {
        ModalRoute *route = ModalRoute::top();
        return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
    }
    static QString shownTitle()
    {
        ZuDialogButtons *message = shownMessage();
        return message ? message->titleText()->text() : QString();
    }
    // Waits for a message titled `title` on top, then closes it by `result`.
    static bool answerMessage(const QString &title, ModalDialogActionResults result)
    {
        if (!AppHarness::waitUntil([&] { return shownTitle() == title; }))
            return false;
        ZuDialogButtons *message = shownMessage();
        DialogButton *button = message->button(result);
        if (!button)
            return false;
        clickAt(button, button->rect().center());
        return AppHarness::waitUntil([&] { return shownMessage() != message; });
    }

    std::unique_ptr<AppHarness> harness;
    std::optional<QCoro::Task<void>> screen;
    PaymentRequestList *list = nullptr;
    qint64 request = -1;
};

} // namespace

// No network reported, from the start and throughout, while URSSAF answers: the press asks its
// token and the request is sent. While the token is on its way, "Envoyer" shows busy, the
// pointer too, and a second press does nothing; the token kept while the report stays the same.
TEST_F(RequestSendNetworkTest, aPressAsksItsTokenAndSendsWhateverTheNetworkReported)
{
    harness->server().holdAnswers(Endpoint::token);
    pressSend();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return tokens() == 1; })) << shownTitle().toStdString();
    EXPECT_EQ(sendButton().text, PaymentRequestListController::sendingText());
    EXPECT_FALSE(sendButton().enabled);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    pressSend();

    harness->server().releaseAnswers(Endpoint::token);
    ASSERT_TRUE(answerMessage(QStringLiteral("Envoi de la demande de paiement"),
                              ModalDialogActionResults::yes))
        << shownTitle().toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(answerMessage(QStringLiteral("Demande de paiement envoyée\u00A0!!"),
                              ModalDialogActionResults::close))
        << shownTitle().toStdString();
    EXPECT_EQ(tokens(), 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_TRUE(ApiAccess.checkConnexion()) << "the token is kept: the network is there";
}

// Two presses while URSSAF takes its time to refuse the token the first one asked for: the
// first press waits for that answer and shows it waits, the second does nothing; one token
// request, one message, and the button back to "Envoyer" once answered.
TEST_F(RequestSendNetworkTest, twoPressesWhileTheTokenWaitsBringOneMessage)
{
    harness->server().enqueue(
        Endpoint::token,
        {.status = 503, .body = "{}", .behaviour = UrssafTestServer::Behaviour::untilReleased});
    pressSend();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return harness->server().heldReplies() == 1; }));
    EXPECT_FALSE(sendButton().enabled) << "shown busy while it waits";
    EXPECT_EQ(sendButton().text, PaymentRequestListController::sendingText());
    pressSend();
    harness->server().releaseHeldReplies();

    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return shownTitle() == QStringLiteral("Pas de connexion"); }));
    EXPECT_TRUE(shownMessage()->messageText()->text().contains(
        QStringLiteral("Le serveur de l'Urssaf est indisponible (erreur 503).")))
        << shownMessage()->messageText()->text().toStdString();
    const qsizetype shown = Pages::routes().size();
    ASSERT_TRUE(answerMessage(QStringLiteral("Pas de connexion"), ModalDialogActionResults::close));
    // Every press waited for the same answer: a second message would be open by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessage(), nullptr) << shownTitle().toStdString();
    EXPECT_EQ(Pages::routes().size(), shown - 1);
    EXPECT_EQ(tokens(), 1);
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(sendButton().text, QStringLiteral("Envoyer"));
    EXPECT_TRUE(sendButton().enabled);
}
