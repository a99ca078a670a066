#include "app/data/KeychainSecureStore.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/FolderCredentials.h"
#include "tests/support/GnomeKeyringSession.h"

#include <QCoroTask>
#include <QUuid>

#include <gtest/gtest.h>

// The tests of the real platform keychain: a gnome-keyring of their own, unlocked with an empty
// password, on the session bus that ./test provides with dbus-run-session. One daemon for the
// suite: the keychain library keeps its session with the first one for the whole process.
class KeychainSecureStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        keyring = new GnomeKeyringSession;
        outcome = keyring->start(&error);
    }
    static void TearDownTestSuite()
    {
        delete keyring;
        keyring = nullptr;
    }

    void SetUp() override
    {
        switch (outcome) {
        case GnomeKeyringSession::Outcome::noSessionBus:
            GTEST_SKIP() << "no D-Bus session bus (run through ./test, which starts one)";
        case GnomeKeyringSession::Outcome::failed:
            FAIL() << error.toStdString();
        case GnomeKeyringSession::Outcome::ready:
            break;
        }
    }

private:
    static inline GnomeKeyringSession *keyring = nullptr;
    static inline GnomeKeyringSession::Outcome outcome = GnomeKeyringSession::Outcome::failed;
    static inline QString error;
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

// The credentials an earlier release kept under the data folder's path are taken over in the
// platform keychain: written under the folder's identity, gone under the path.
TEST_F(KeychainSecureStoreTest, aPairNamedAfterTheFoldersPathIsTakenOverUnderItsIdentity)
{
    const QString service =
        QStringLiteral("quarvo_desk_test_") + QUuid::createUuid().toString(QUuid::Id128);
    auto store = std::make_shared<KeychainSecureStore>(service);
    const QString root = QStringLiteral("/home/prestataire/quarvo");
    const QString identity = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(
        QCoro::waitFor(store->write(QStringLiteral("client-id@") + root, QStringLiteral("id-b"))));
    ASSERT_TRUE(QCoro::waitFor(
        store->write(QStringLiteral("client-secret@") + root, QStringLiteral("sécret-b"))));
    ApiAccess = ApiAccessDatas();
    ApiAccess.secureStore = store;

    QCoro::waitFor(FolderCredentials::load({.identity = identity}, root));
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("id-b"));
    EXPECT_EQ(ApiAccess.clientSecret, QStringLiteral("sécret-b"));
    EXPECT_EQ(QCoro::waitFor(store->read(QStringLiteral("client-id@") + identity)).value,
              QStringLiteral("id-b"));
    EXPECT_EQ(QCoro::waitFor(store->read(QStringLiteral("client-secret@") + identity)).value,
              QStringLiteral("sécret-b"));
    for (const QString &gone :
         {QStringLiteral("client-id@") + root, QStringLiteral("client-secret@") + root})
        EXPECT_EQ(QCoro::waitFor(store->read(gone)).status,
                  SecureStore::ReadResult::Status::notFound);

    for (const QString &key :
         {QStringLiteral("client-id@") + identity, QStringLiteral("client-secret@") + identity})
        EXPECT_TRUE(QCoro::waitFor(store->remove(key)));
    ApiAccess = ApiAccessDatas();
    FolderCredentials::reset();
}
