// "Connexion à l'Urssaf" in the whole application, connected to the URSSAF stand-in with the
// stored credentials: new credentials typed and refused by URSSAF leave no token, and the status
// bar says so, whatever a token request of the old credentials answers meanwhile.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

const QString connectedText = QStringLiteral("Connecté à l'Urssaf");
const QString disconnectedText = QStringLiteral("Déconnecté");

void clickOn(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QString topMessageTitle()
{
    ModalRoute *route = ModalRoute::top();
    auto *message = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
    return message ? message->titleText()->text() : QString();
}

class UrssafLoginShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppHarness::Options options;
        options.credentials = true;
        harness = std::make_unique<AppHarness>(std::move(options));
        app = &harness->start();
        ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(*harness, *app); }));
    }

    QString connectionText() const { return app->statusBar()->connectionText(); }

    // "Connexion à l'Urssaf" while connected: "Modifier les identifiants", the secret replaced
    // by `secret`, then "Tester la connexion".
    UrssafLoginEditCustomForm *testNewSecret(const QString &secret)
    {
        login = ScreenActions::open(ScreenAction::urssafLogin, &harness->host().window());
        auto *form = awaitFrameBody<UrssafLoginEditCustomForm>();
        if (!form)
            return nullptr;
        activateTopRouteWindow();
        if (form->editButton()->isVisible()) {
            clickOn(form->editButton());
            // Not taken for a double click with the next one.
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        }
        AppHarness::waitUntil([&] { return form->inputEntryClientSecret()->options().enabled; });
        FieldLineEdit *editor = form->inputEntryClientSecret()->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, secret);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        clickOn(form->testButton());
        return form;
    }

    std::unique_ptr<AppHarness> harness;
    MyApp *app = nullptr;
    QCoro::Task<void> login;
};

} // namespace

// The refused test, then "Annuler": the credentials typed stay stored (they were kept before
// the test), no token is held, the status bar says "Déconnecté", and the dialog never said
// they were valid. A token request of the old credentials, under way when the new ones were
// typed, answers after the refusal: it holds for credentials no longer kept and changes nothing.
TEST_F(UrssafLoginShellTest, aRefusedTestThenCancelLeavesNoTokenAndTellsItDisconnected)
{
    for (const bool oldRequestUnderWay : {false, true}) {
        SCOPED_TRACE(oldRequestUnderWay ? "an old request under way" : "alone");
        if (oldRequestUnderWay) {
            // The shell asks the token again once a call went unanswered; that request waits.
            ASSERT_TRUE(AppHarness::waitUntil([&] { return connectionText() == connectedText; }));
            harness->server().enqueue(Endpoint::token, UrssafTestServer::answeringWhenReleased());
            const int asked = harness->server().posts(Endpoint::token);
            ApiAccess.callEnded(ApiAccess.accessToken, false);
            ASSERT_TRUE(AppHarness::waitUntil(
                [&] { return harness->server().posts(Endpoint::token) > asked; }));
            // Still held: the old token stands meanwhile.
            ApiAccess.callEnded(ApiAccess.accessToken, true);
        }
        UrssafLoginEditCustomForm *form = testNewSecret(QStringLiteral("refused-secret"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            return topMessageTitle() == QStringLiteral("Connexion impossible\u00A0!!");
        })) << "on top: "
            << topMessageTitle().toStdString() << ", testing " << form->isTesting()
            << ", edit mode " << form->editMode();
        if (oldRequestUnderWay)
            harness->server().releaseHeldReplies();
        auto *message = qobject_cast<ZuDialogButtons *>(ModalRoute::top()->content());
        clickOn(message->buttons().value(0));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return !form->isTesting(); }));
        QTest::qWait(300);
        EXPECT_FALSE(form->validLine()->isVisible());
        EXPECT_TRUE(form->inputEntryClientSecret()->options().enabled) << "still editable";

        activateTopRouteWindow();
        clickOn(topFrame()->buttonsRow()->button(R::cancel));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return login.isReady(); }));
        EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
        EXPECT_FALSE(ApiAccess.checkConnexion());
        EXPECT_TRUE(AppHarness::waitUntil([&] { return connectionText() == disconnectedText; }));
        QTest::qWait(600); // the shell's next ticks
        EXPECT_EQ(connectionText(), disconnectedText);
        EXPECT_EQ(ApiAccess.clientSecret, QStringLiteral("refused-secret"));

        // The right secret again, for the next round.
        form = testNewSecret(QStringLiteral("test-client-secret"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return form->validLine()->isVisible(); }));
        clickOn(topFrame()->buttonsRow()->button(R::cancel));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return login.isReady(); }));
    }
}
