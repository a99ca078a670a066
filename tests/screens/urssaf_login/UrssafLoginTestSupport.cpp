/*
 * Drives the credentials dialog against a local server with a simulated network check. SetUp
 * points the global ApiAccess at that server and the fake store, and TearDown resets it before the
 * server goes. Opening the dialog leaves its form in the fixture and a continuation that fills the
 * answer once the dialog closes. Typing and tapping then act on that form, while waits run the
 * event loop until the server's replies have been handled.
 */
#include "tests/screens/urssaf_login/UrssafLoginTestSupport.h"

#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <QCoroTask>

void UrssafLoginTest::SetUp()
{
    ScreenTest::SetUp();
    messages = std::make_unique<CapturedMessages>();
    server = std::make_unique<UrssafTestServer>();
    ApiAccess = ApiAccessDatas();
    ApiAccess.apiBaseUrl = server->baseUrl();
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ApiAccess.secureStore = store;
    // The registry is shared by the whole process, so the entry may already be there from an
    // earlier test.
    if (WindowsManager::instance().indexOf(QStringLiteral("urssaf_login")) < 0)
        WindowsManager::instance().add(QStringLiteral("urssaf_login"));
}

void UrssafLoginTest::TearDown()
{
    ScreenTest::TearDown();
    ApiAccess = ApiAccessDatas();
    server.reset();
    messages.reset();
}

UrssafLoginEditCustomForm *UrssafLoginTest::open()
{
    answer.reset();
    dialog =
        openUrssafLoginEditDialog(&mainWindow(), [this](QPointer<QWidget>) -> QCoro::Task<bool> {
            ++networkChecks;
            co_return network;
        });
    task = resultOf(dialog).then([this](ModalDialogReturn r) { answer = r; });
    settle();
    activateTopRoute();
    return dialog.form;
}

void UrssafLoginTest::type(ZuInputText *field, const QString &text)
{
    field->editor()->setFocus();
    field->editor()->setCursorPosition(static_cast<int>(field->editor()->text().size()));
    QTest::keyClicks(field->editor(), text);
}

void UrssafLoginTest::tap(QWidget *widget)
{
    click(widget);
    // Moves the test clock past the double-click interval, so that a following tap counts as a
    // separate click.
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    settle();
}

void UrssafLoginTest::test(UrssafLoginEditCustomForm *form)
{
    tap(form->testButton());
    // A message opens a second route while the test is still running, so waiting for isTesting
    // alone would time out.
    EXPECT_TRUE(waitUntil([form] { return !form->isTesting() || Pages::routes().size() > 1; }));
    settle();
}

bool UrssafLoginTest::waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

void UrssafLoginTest::connectWith(const QString &clientId, const QString &clientSecret)
{
    server->setCredentials(clientId, clientSecret);
    ApiAccess.clientId = clientId;
    ApiAccess.clientSecret = clientSecret;
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.saveCredentialsLogin()));
    ASSERT_TRUE(QCoro::waitFor(ApiAccess.connexion()));
    // Forgets the connection's own requests, so tests count only what comes after.
    server->clearRequests();
}

bool UrssafLoginTest::registryOpen() const
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(QStringLiteral("urssaf_login"));
    return index >= 0 && registry.entries()[index].isOpen;
}
