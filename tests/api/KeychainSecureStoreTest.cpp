#include "app/data/KeychainSecureStore.h"
#include "tests/support/GnomeKeyringSession.h"

#include <QCoroTask>
#include <QUuid>

#include <gtest/gtest.h>

// The one test of the real platform keychain: a gnome-keyring of its own, unlocked with an
// empty password, on the session bus that ./test provides with dbus-run-session.
class KeychainSecureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        switch (_keyring.start(&error)) {
        case GnomeKeyringSession::Outcome::noSessionBus:
            GTEST_SKIP() << "no D-Bus session bus (run through ./test, which starts one)";
        case GnomeKeyringSession::Outcome::failed:
            FAIL() << error.toStdString();
        case GnomeKeyringSession::Outcome::ready:
            break;
        }
    }

private:
    GnomeKeyringSession _keyring;
};

TEST_F(KeychainSecureStoreTest, writesReadsBackAndRemoves)
{
    const QString service =
        QStringLiteral("quarvo_desk_test_") + QUuid::createUuid().toString(QUuid::Id128);
    KeychainSecureStore store(service);
    const QString key = QStringLiteral("client-secret");
    const QString secret = QStringLiteral("sécret:%1").arg(service);

    EXPECT_EQ(QCoro::waitFor(store.read(key)).status, SecureStore::ReadResult::Status::notFound);
    ASSERT_TRUE(QCoro::waitFor(store.write(key, secret)));

    const SecureStore::ReadResult read = QCoro::waitFor(store.read(key));
    EXPECT_TRUE(read.found());
    EXPECT_EQ(read.value, secret);

    EXPECT_TRUE(QCoro::waitFor(store.remove(key)));
    EXPECT_EQ(QCoro::waitFor(store.read(key)).status, SecureStore::ReadResult::Status::notFound);
}
