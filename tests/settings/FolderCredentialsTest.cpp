// The URSSAF credentials belong to the data folder by the identity its own database keeps, never
// by its path: what earlier releases left under the folder's path or shared between folders is
// taken over once by the folder it was for, and is left under no other name; a copy of a folder
// becomes a folder of its own that keeps its credentials; a folder that cannot find its own
// says why. Over a real own database and preference store, with the in-memory keychain.

#include "app/data/api/FolderCredentials.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "tests/settings/OwnDataFolder.h"
#include "tests/support/FakeSecureStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace FolderCredentialsChecks {

const QString oldRoot = QStringLiteral("/home/prestataire-b/quarvo");

class FolderCredentialsTest : public ::testing::Test
{
public:
    FolderCredentialsTest()
    {
        setting::data = std::make_shared<SettingData>();
        setting::data->load();
        ApiAccess = ApiAccessDatas();
        ApiAccess.secureStore = store;
        FolderCredentials::reset();
        identity = DataFolderIdentity::read(*sqlite::database);
    }

    ~FolderCredentialsTest() override
    {
        ApiAccess = ApiAccessDatas();
        FolderCredentials::reset();
        DataFolderIdentity::setInForce(QString());
        setting::data = std::make_shared<SettingData>();
    }

    void put(const QString &folder, const QString &id, const QString &secret)
    {
        store->entries.insert(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), folder),
                              id);
        store->entries.insert(
            ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), folder), secret);
    }
    // "id|secret" under `folder`'s keys, "" when neither is there.
    QString pairAt(const QString &folder) const
    {
        const QString idKey = ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), folder);
        const QString secretKey =
            ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), folder);
        if (!store->entries.contains(idKey) && !store->entries.contains(secretKey))
            return {};
        return store->entries.value(idKey) + u'|' + store->entries.value(secretKey);
    }
    static QString held() { return ApiAccess.clientId + u'|' + ApiAccess.clientSecret; }

    // The settings as a release before the confirmations left them: numbers, no record.
    static void storeOfAnEarlierRelease(const QString &nova, const QString &siren)
    {
        SettingCompanyData company;
        company.numnova = nova;
        company.numsiren = siren;
        ASSERT_TRUE(company.save(-1));
        sqlite::connection().execute(QStringLiteral(
            "DELETE FROM OBJECT_VAL_BOOLEAN WHERE IdClass IN (SELECT Id FROM OBJECT_CLASS WHERE "
            "Name = 'urssafcredentials')"));
        setting::data->load();
    }
    // Confirmed for numbers by the release that named the pair after the folder's path, which
    // kept no digest of the credentials.
    static void confirmedWithoutDigest(const QString &nova, const QString &siren)
    {
        SettingCompanyData company;
        company.numnova = nova;
        company.numsiren = siren;
        ASSERT_TRUE(company.save(-1));
        ASSERT_TRUE(SettingCredentialsData::confirmedFor(company, QString()).save(-1));
        setting::data->load();
    }

    void load(const QString &copiedFrom = QString())
    {
        QCoro::waitFor(
            FolderCredentials::load({.identity = identity, .copiedFrom = copiedFrom}, oldRoot));
    }

    OwnDataFolder folder;
    TempCurrentDir &current = folder.current;
    std::shared_ptr<FakeSecureStore> store = std::make_shared<FakeSecureStore>();
    QString identity;
};

// Each road an earlier release's pair may come by: taken over by the folder it was for
// (written under its identity, gone under the old name, the confirmation bound to it), or,
// where nothing says it was this folder's, only held for the user to confirm.
TEST_F(FolderCredentialsTest, whatEarlierReleasesLeftIsTakenOverByTheFolderItWasFor)
{
    const struct
    {
        const char *road;
        std::function<void(FolderCredentialsTest &)> before;
        const char *held;
        const char *own;
        const char *shared;
        const char *atPath;
        bool served;
        FolderCredentials::Source source;
    } roads[] = {
        {"the pair kept under the folder's path, confirmed by that release",
         [](FolderCredentialsTest &t) {
             confirmedWithoutDigest(QStringLiteral("222222222"), QStringLiteral("222222222"));
             t.put(oldRoot, QStringLiteral("id-b"), QStringLiteral("secret-b"));
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-b|secret-b", "id-b|secret-b", "id-a|secret-a", "", true,
         FolderCredentials::Source::own},
        {"the shared pair beside a NOVA number alone",
         [](FolderCredentialsTest &t) {
             storeOfAnEarlierRelease(QStringLiteral("SAP 111 111 111"), QString());
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-a|secret-a", "id-a|secret-a", "", "", true, FolderCredentials::Source::own},
        {"the shared pair beside a NOVA number and a SIREN",
         [](FolderCredentialsTest &t) {
             storeOfAnEarlierRelease(QStringLiteral("111111111"), QStringLiteral("111111111"));
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-a|secret-a", "id-a|secret-a", "", "", true, FolderCredentials::Source::own},
        {"the shared pair beside a confirmation that named no credentials (folder moved)",
         [](FolderCredentialsTest &t) {
             confirmedWithoutDigest(QStringLiteral("222222222"), QStringLiteral("222222222"));
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-a|secret-a", "", "id-a|secret-a", "", false, FolderCredentials::Source::shared},
        {"the shared pair beside no numbers",
         [](FolderCredentialsTest &t) {
             storeOfAnEarlierRelease(QString(), QString());
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-a|secret-a", "", "id-a|secret-a", "", false, FolderCredentials::Source::shared},
        {"the folder's own pair, and one a folder once at its path left",
         [](FolderCredentialsTest &t) {
             SettingCompanyData company;
             company.numnova = QStringLiteral("222222222");
             ASSERT_TRUE(company.save(-1));
             ASSERT_TRUE(SettingCredentialsData::keepInForce(
                 SettingCredentialsData::confirmedFor(company, QStringLiteral("id-b"))));
             setting::data->load();
             t.put(t.identity, QStringLiteral("id-b"), QStringLiteral("secret-b"));
             t.put(oldRoot, QStringLiteral("id-c"), QStringLiteral("secret-c"));
             t.put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
         },
         "id-b|secret-b", "id-b|secret-b", "id-a|secret-a", "", true,
         FolderCredentials::Source::own},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        store->entries.clear();
        road.before(*this);
        load();
        EXPECT_EQ(held(), QString::fromUtf8(road.held));
        EXPECT_EQ(pairAt(identity), QString::fromUtf8(road.own));
        EXPECT_EQ(pairAt(QString()), QString::fromUtf8(road.shared));
        EXPECT_EQ(pairAt(oldRoot), QString::fromUtf8(road.atPath));
        EXPECT_EQ(FolderCredentials::source(), road.source);
        EXPECT_EQ(SettingCredentialsData::servesNumbersInForce(), road.served);
        EXPECT_EQ(ApiAccess.credentialKey(QStringLiteral("client-id")),
                  QStringLiteral("client-id@") + identity);
        // Bound to the credentials themselves: other ones are not served.
        ApiAccess.clientId = QStringLiteral("another-id");
        EXPECT_FALSE(SettingCredentialsData::servesNumbersInForce());
        // Once only: a second start reads the folder's own, and nothing else.
        load();
        EXPECT_EQ(held(), QString::fromUtf8(road.held));
    }
}

// The shared pair confirmed by the user becomes the folder's own and leaves the shared keys: no
// other folder reads it afterwards.
TEST_F(FolderCredentialsTest, aSharedPairConfirmedBecomesTheFoldersOwn)
{
    confirmedWithoutDigest(QStringLiteral("222222222"), QStringLiteral("222222222"));
    put(QString(), QStringLiteral("id-a"), QStringLiteral("secret-a"));
    load();
    ASSERT_TRUE(FolderCredentials::holdsSharedPair());
    EXPECT_FALSE(SettingCredentialsData::servesNumbersInForce());

    ASSERT_TRUE(SettingCredentialsData::confirmNumbersInForce());
    QCoro::waitFor(FolderCredentials::confirmed());
    EXPECT_TRUE(SettingCredentialsData::servesNumbersInForce());
    EXPECT_EQ(pairAt(identity), QStringLiteral("id-a|secret-a"));
    EXPECT_EQ(pairAt(QString()), QString());
    EXPECT_FALSE(FolderCredentials::holdsSharedPair());

    // Another folder finds nothing to read.
    identity = QStringLiteral("another-folder");
    setting::data = std::make_shared<SettingData>();
    load();
    EXPECT_EQ(held(), QStringLiteral("|"));
    EXPECT_EQ(FolderCredentials::source(), FolderCredentials::Source::none);
}

// A folder whose confirmation names credentials it cannot find says so, as it does when the
// keychain cannot be read; one that never had any says nothing.
TEST_F(FolderCredentialsTest, aFolderThatCannotFindItsCredentialsSaysWhy)
{
    load();
    EXPECT_EQ(FolderCredentials::source(), FolderCredentials::Source::none);
    EXPECT_EQ(FolderCredentials::shortReason(), QString());

    SettingCompanyData company;
    company.numnova = QStringLiteral("222222222");
    ASSERT_TRUE(company.save(-1));
    ASSERT_TRUE(SettingCredentialsData::confirmedFor(company, QStringLiteral("id-b")).save(-1));
    setting::data->load();
    put(oldRoot + QStringLiteral("-moved-away"), QStringLiteral("id-b"), QStringLiteral("s"));
    load();
    EXPECT_EQ(FolderCredentials::source(), FolderCredentials::Source::missing);
    EXPECT_EQ(FolderCredentials::shortReason(), QStringLiteral("identifiants Urssaf introuvables"));
    EXPECT_TRUE(FolderCredentials::reason().contains(QStringLiteral("Saisissez-les")));
    // Typed again, nothing more is said.
    ApiAccess.clientId = QStringLiteral("id-b");
    ApiAccess.clientSecret = QStringLiteral("s");
    EXPECT_EQ(FolderCredentials::reason(), QString());

    store->failing = true;
    load();
    EXPECT_EQ(FolderCredentials::source(), FolderCredentials::Source::unreadable);
    EXPECT_FALSE(FolderCredentials::shortReason().isEmpty());
    EXPECT_FALSE(ApiAccess.checkLogin());
}

// The identity follows the file: moved, the folder keeps it; copied while the first folder is
// still where it was last seen, the copy takes one of its own, keeps the credentials and the
// linked accounting file of the first, and the first keeps its own.
TEST_F(FolderCredentialsTest, aCopyBecomesAFolderOfItsOwnWithTheCredentialsOfTheFirst)
{
    const QString own = sqlite::database->path();
    const QString linkedKey =
        DataFolderIdentity::preferenceKey(identity, QStringLiteral("quarvo_compta_database_path"));
    ASSERT_TRUE(PreferenceStore::shared().setString(linkedKey, QStringLiteral("/compta/b.db")));
    const DataFolderIdentity::Settled first = DataFolderIdentity::settle(*sqlite::database, own);
    EXPECT_EQ(first.identity, identity);
    EXPECT_TRUE(first.copiedFrom.isEmpty());
    put(identity, QStringLiteral("id-b"), QStringLiteral("secret-b"));

    // Copied (the first folder still holds its file) and moved (it no longer does).
    const QString copy = current.filePath(QStringLiteral("copie.db"));
    const QString moved = current.filePath(QStringLiteral("deplace.db"));
    ASSERT_TRUE(QFile::copy(own, copy));
    ASSERT_TRUE(QFile::copy(own, moved));
    {
        SqliteConnection copied(copy);
        const DataFolderIdentity::Settled settled = DataFolderIdentity::settle(copied, copy);
        EXPECT_NE(settled.identity, identity);
        EXPECT_EQ(settled.copiedFrom, identity);
        EXPECT_EQ(DataFolderIdentity::read(copied), settled.identity);
        EXPECT_EQ(PreferenceStore::shared().getString(DataFolderIdentity::preferenceKey(
                      settled.identity, QStringLiteral("quarvo_compta_database_path"))),
                  QStringLiteral("/compta/b.db"));
        const QString first = identity;
        identity = settled.identity;
        load(settled.copiedFrom);
        EXPECT_EQ(held(), QStringLiteral("id-b|secret-b"));
        EXPECT_EQ(pairAt(identity), QStringLiteral("id-b|secret-b"));
        EXPECT_EQ(pairAt(first), QStringLiteral("id-b|secret-b")) << "the first keeps its own";
        identity = first;
    }
    EXPECT_EQ(DataFolderIdentity::read(*sqlite::database), identity) << "the first unchanged";

    sqlite::database.reset();
    ASSERT_TRUE(QFile::remove(own));
    SqliteConnection movedFile(moved);
    const DataFolderIdentity::Settled settled = DataFolderIdentity::settle(movedFile, moved);
    EXPECT_EQ(settled.identity, identity);
    EXPECT_TRUE(settled.copiedFrom.isEmpty());
    // Seen there now: a later copy of it is told from it.
    EXPECT_EQ(PreferenceStore::shared().getString(
                  DataFolderIdentity::preferenceKey(identity, QStringLiteral("ownfile"))),
              QFileInfo(moved).canonicalFilePath());
}

} // namespace FolderCredentialsChecks
