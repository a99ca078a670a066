#pragma once

#include "tests/screens/support/ScreenTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "tests/api/ApiTestFixture.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <functional>
#include <memory>
#include <optional>

#include "tests/support/FakeSecureStore.h"

class ZuInputText;

// The credentials dialog against the local URSSAF stand-in: a fresh `ApiAccess` pointed at it
// (no credentials, no token) keeping its credentials in the keychain fake `store`, a network
// check answered by the test, and the debug output captured.
class UrssafLoginTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog and waits for its first frame.
    UrssafLoginEditCustomForm *open();
    // Types into a field (focused first), at the end of its text.
    static void type(ZuInputText *field, const QString &text);
    // A tap as a user makes it, the double-click wait included.
    void tap(QWidget *widget);
    // Presses "Tester la connexion" and waits until the test has ended (a message it shows
    // stays open).
    void test(UrssafLoginEditCustomForm *form);
    // Lets the event loop run until `done` holds (at most 10 s).
    static bool waitUntil(const std::function<bool()> &done);
    // Stores the credentials and connects, as a previous opening of the dialog would have.
    void connectWith(const QString &clientId, const QString &clientSecret);
    bool registryOpen() const;

    std::unique_ptr<UrssafTestServer> server;
    std::shared_ptr<FakeSecureStore> store = std::make_shared<FakeSecureStore>();
    bool network = true;
    int networkChecks = 0;
    ScreenDialog<UrssafLoginEditCustomForm> dialog;
    QCoro::Task<void> task;
    std::optional<ModalDialogReturn> answer;
    std::unique_ptr<CapturedMessages> messages;
};
