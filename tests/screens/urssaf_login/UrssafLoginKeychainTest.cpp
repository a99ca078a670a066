// The credentials dialog over the real platform keychain: a gnome-keyring of the test's own on
// the session bus that ./test provides with dbus-run-session.

#include "tests/screens/urssaf_login/UrssafLoginTestSupport.h"

#include "app/data/KeychainSecureStore.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/GnomeKeyringSession.h"

#include <QUuid>

#include <QCoroTask>

namespace {

// Swaps the fake store of the base fixture for a real KeychainSecureStore, so the inherited open,
// type and test helpers drive the dialog against stored keychain entries.
class UrssafLoginKeychainTest : public UrssafLoginTest
{
protected:
    void SetUp() override
    {
        // Goes first because the base resets ApiAccess and installs its fake store; run later, it
        // would undo the replacement below.
        UrssafLoginTest::SetUp();
        QString error;
        // The skip and the failure both return from SetUp, so neither case falls through, and
        // keychain stays null for TearDown to notice.
        switch (_keyring.start(&error)) {
        case GnomeKeyringSession::Outcome::noSessionBus:
            GTEST_SKIP() << "no D-Bus session bus (run through ./test, which starts one)";
        case GnomeKeyringSession::Outcome::failed:
            FAIL() << error.toStdString();
        case GnomeKeyringSession::Outcome::ready:
            break;
        }
        keychain = std::make_shared<KeychainSecureStore>(service);
        ApiAccess.secureStore = keychain;
    }

    void TearDown() override
    {
        if (keychain) {
            QCoro::waitFor(keychain->remove(QStringLiteral("client-id")));
            QCoro::waitFor(keychain->remove(QStringLiteral("client-secret")));
        }
        UrssafLoginTest::TearDown();
    }

    // A random name for each fixture keeps entries left by an interrupted run from being read
    // here.
    const QString service =
        QStringLiteral("quarvo_desk_test_") + QUuid::createUuid().toString(QUuid::Id128);
    std::shared_ptr<KeychainSecureStore> keychain;

private:
    // Destroyed with the fixture, after TearDown, so the removals there still find the keyring
    // running.
    GnomeKeyringSession _keyring;
};

TEST_F(UrssafLoginKeychainTest, testedCredentialsLiveInTheKeychainAndComeBackMasked)
{
    const QString id = QStringLiteral("id-keychain-1");
    const QString secret = QStringLiteral("secret-keychain-1");
    server->setCredentials(id, secret);
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), id);
    type(form->inputEntryClientSecret(), secret);
    test(form);
    ASSERT_TRUE(ApiAccess.checkConnexion());
    Pages::popUntilRoot(&mainWindow());
    settle();

    // What a later start reads from the keychain.
    KeychainSecureStore reader(service);
    EXPECT_EQ(QCoro::waitFor(reader.read(QStringLiteral("client-id"))).value, id);
    EXPECT_EQ(QCoro::waitFor(reader.read(QStringLiteral("client-secret"))).value, secret);
    // Starts with no credentials in memory, so the values compared below can only have come from
    // the keychain.
    ApiAccessDatas restarted;
    restarted.secureStore = keychain;
    QCoro::waitFor(restarted.loadCredentialsLogin());
    EXPECT_EQ(restarted.clientId, id);
    EXPECT_EQ(restarted.clientSecret, secret);
    EXPECT_FALSE(preferenceFileText().contains(secret));

    // The second opening must show the secret as a read-only text that differs from it, and no
    // visible text of the dialog may contain it.
    form = open();
    ZuInputText *secretField = form->inputEntryClientSecret();
    ASSERT_NE(secretField->readOnlyText(), nullptr);
    EXPECT_NE(secretField->readOnlyText()->text(), secret);
    for (const QString &text : visibleTexts(dialog.frame))
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
}

} // namespace
