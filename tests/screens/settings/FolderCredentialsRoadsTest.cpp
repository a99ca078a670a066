// A data folder's URSSAF credentials are its own wherever the folder is: moved, renamed or
// copied, it starts with its own credentials, its own linked accounting file and no question,
// and never sends anything with the pair an earlier release shared between folders (another
// provider's here, which the URSSAF stand-in accepts too). A folder that cannot find its
// credentials says why; credentials that are not the folder's confirmed ones are asked about
// before anything goes. Whole application, the stand-in counting token requests and POSTs.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/screens/settings/MessageAnswers.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace FolderCredentialsRoads {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

// The other provider's pair, which an earlier release kept for every folder.
const QString otherId = QStringLiteral("autre-prestataire-id");
const QString otherSecret = QStringLiteral("autre-prestataire-secret");
const QString otherToken = QStringLiteral("autre-prestataire-jeton");

using MessageAnswers::answer;
using MessageAnswers::clickOn;
using MessageAnswers::messageTitled;
using MessageAnswers::topMessage;
using MessageAnswers::topMessageTitle;

class FolderCredentialsRoadsTest : public ::testing::Test
{
protected:
    // The folder as a previous run left it, served with its own confirmed credentials (the
    // stand-in's) and a request sent; `edit` changes it before the start.
    void prepare(const std::function<void()> &edit = {})
    {
        AppHarness::Options options;
        options.credentials = true;
        // Linked only through what the folder remembers.
        options.accountingAtDefaultLocation = false;
        options.ownDatabase = [edit] {
            sqlite::connection().execute(QStringLiteral(
                "INSERT INTO PAYMENT_REQUEST (IdKey, Deleted, RequestNumber, RequestSend, "
                "AtpIdDemandePaiement, StatusCode) VALUES ('dp-b', 0, 1, 1, 'DP-B-0001', '10')"));
            if (edit)
                edit();
        };
        harness = std::make_unique<AppHarness>(std::move(options));
        identity = harness->folderIdentity();
        ASSERT_FALSE(identity.isEmpty());
        harness->server().acceptCredentials(otherId, otherSecret, otherToken);
        HarnessSecureStore &keychain = harness->keychain();
        keychain.entries.insert(QStringLiteral("client-id"), otherId);
        keychain.entries.insert(QStringLiteral("client-secret"), otherSecret);
        // Where this user last saw the folder, and the file it had linked there.
        elsewhere = harness->folder() + QStringLiteral("/ancien dossier/appdatas/data/sqlite/") +
                    DatabaseFile::fileName();
        PreferenceStore &preferences = PreferenceStore::shared();
        ASSERT_TRUE(preferences.setString(
            DataFolderIdentity::preferenceKey(identity, QStringLiteral("ownfile")), elsewhere));
        ASSERT_TRUE(
            preferences.setString(DataFolderIdentity::preferenceKey(
                                      identity, QStringLiteral("quarvo_compta_database_path")),
                                  harness->accountingPath()));
    }

    int tokensOf(const QString &clientId) const
    {
        int count = 0;
        for (const UrssafTestServer::Request &request : harness->server().requests(Endpoint::token))
            count += UrssafTestServer::clientIdOf(request) == clientId ? 1 : 0;
        return count;
    }
    int postsWith(const QString &token) const
    {
        int count = 0;
        for (const Endpoint endpoint :
             {Endpoint::customer, Endpoint::paymentRequest, Endpoint::search}) {
            for (const UrssafTestServer::Request &request : harness->server().requests(endpoint))
                count += UrssafTestServer::bearerOf(request) == token ? 1 : 0;
        }
        return count;
    }
    int callsPosted() const
    {
        const UrssafTestServer &server = harness->server();
        return server.posts(Endpoint::customer) + server.posts(Endpoint::paymentRequest) +
               server.posts(Endpoint::search);
    }
    QString connectionText() const { return app->statusBar()->connectionText(); }
    QString pairAt(const QString &folder) const
    {
        const QHash<QString, QString> &entries = harness->keychain().entries;
        return entries.value(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), folder)) +
               u'|' +
               entries.value(
                   ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), folder));
    }
    bool started()
    {
        return AppHarness::waitUntil(
            [&] { return AppFlags::appInitialized && shellShown(*harness, *app); });
    }

    std::unique_ptr<AppHarness> harness;
    MyApp *app = nullptr;
    QString identity;
    QString elsewhere;
};

// Moved or renamed (the folder is no longer where it was last seen) and copied (the first
// folder is still there): the folder's own credentials and linked file, no question, and not a
// token request nor a POST with the other provider's pair; its sent request's status asked
// under its own token. The copy becomes a folder of its own holding the same credentials.
TEST_F(FolderCredentialsRoadsTest, aMovedOrCopiedFolderKeepsItsOwnCredentialsAndLinkedFile)
{
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied" : "moved or renamed");
        harness.reset();
        ASSERT_NO_FATAL_FAILURE(prepare());
        if (copied) {
            // The first folder still holds its file, where this user last saw it.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
            ASSERT_TRUE(
                QFile::copy(QDir::current().filePath(QStringLiteral("appdatas/data/sqlite/") +
                                                     DatabaseFile::fileName()),
                            elsewhere));
        }
        app = &harness->start();
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            return shellConnected(*harness, *app) &&
                   !harness->server().requests(Endpoint::search).isEmpty();
        })) << topMessageTitle().toStdString()
            << " / " << connectionText().toStdString();

        EXPECT_EQ(tokensOf(otherId), 0);
        EXPECT_EQ(postsWith(otherToken), 0);
        EXPECT_GE(tokensOf(QStringLiteral("test-client-id")), 1);
        EXPECT_EQ(postsWith(harness->server().accessToken()), callsPosted());
        EXPECT_TRUE(
            harness->server().requests(Endpoint::search).first().body.contains("DP-B-0001"));
        EXPECT_EQ(topMessage(), nullptr) << topMessageTitle().toStdString();
        EXPECT_TRUE(AppHarness::waitUntil([&] {
            return connectionText() == QStringLiteral("Connecté à l'Urssaf");
        })) << connectionText().toStdString();
        EXPECT_TRUE(QuarvoCompta::connected);
        EXPECT_EQ(QuarvoCompta::dbPath, harness->accountingPath()) << "its linked file";

        const QString inForce = DataFolderIdentity::inForce();
        EXPECT_EQ(inForce == identity, !copied);
        EXPECT_EQ(pairAt(inForce), QStringLiteral("test-client-id|test-client-secret"));
        EXPECT_EQ(pairAt(identity), QStringLiteral("test-client-id|test-client-secret"));
        EXPECT_EQ(pairAt(QString()), otherId + u'|' + otherSecret) << "not this folder's";
    }
}

// Its credentials nowhere in the keychain (the folder restored on another computer): the status
// bar and "Connexion à l'Urssaf" say why, and nothing goes to URSSAF.
TEST_F(FolderCredentialsRoadsTest, aFolderWithoutItsCredentialsSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    harness->keychain().entries.clear();
    app = &harness->start();
    ASSERT_TRUE(started());
    EXPECT_TRUE(AppHarness::waitUntil([&] {
        return connectionText() ==
               QStringLiteral("Déconnecté\u00A0: identifiants Urssaf introuvables");
    })) << connectionText().toStdString();

    QCoro::Task<void> login =
        ScreenActions::open(ScreenAction::urssafLogin, &harness->host().window());
    auto *form = awaitFrameBody<UrssafLoginEditCustomForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->reasonLine()->isVisible());
    EXPECT_TRUE(form->reasonLine()->text().contains(
        QStringLiteral("ne sont pas dans le trousseau sécurisé de ce système")));
    clickOn(topFrame()->buttonsRow()->button(R::cancel));
    EXPECT_TRUE(AppHarness::waitUntil([&] { return login.isReady(); }));
    EXPECT_EQ(harness->server().posts(Endpoint::token), 0);
    EXPECT_EQ(callsPosted(), 0);
}

// A folder an earlier release served with a pair named after its path, moved since: the pair
// that release shared (another provider's) is not its confirmed one, and is asked about before
// anything goes. "Non" leaves it unused, for this folder only, and asks the folder's own.
TEST_F(FolderCredentialsRoadsTest, anotherPairThanTheConfirmedOneIsAskedAboutFirst)
{
    ASSERT_NO_FATAL_FAILURE(prepare([] {
        // Confirmed for the folder's numbers by a release that kept no digest.
        SettingData settings;
        settings.load();
        SettingCredentialsData confirmed = settings.credentials;
        confirmed.clientiddigest.clear();
        ASSERT_TRUE(confirmed.save(-1));
    }));
    HarnessSecureStore &keychain = harness->keychain();
    const QString oldRoot = harness->folder() + QStringLiteral("/ancien dossier");
    keychain.entries.remove(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), identity));
    keychain.entries.remove(
        ApiAccessDatas::credentialKeyOf(QStringLiteral("client-secret"), identity));
    keychain.entries.insert(ApiAccessDatas::credentialKeyOf(QStringLiteral("client-id"), oldRoot),
                            QStringLiteral("test-client-id"));
    app = &harness->start();

    ZuDialogButtons *asked = messageTitled(QStringLiteral("Identifiants Urssaf"));
    ASSERT_NE(asked, nullptr) << topMessageTitle().toStdString();
    EXPECT_TRUE(asked->messageText()->text().contains(QStringLiteral("(client-id autre-…)")))
        << asked->messageText()->text().toStdString();
    EXPECT_TRUE(asked->messageText()->text().contains(
        QStringLiteral("ne sont pas ceux qui ont été confirmés pour ce dossier de données")));
    EXPECT_FALSE(asked->messageText()->text().contains(otherSecret));
    EXPECT_EQ(harness->server().posts(Endpoint::token), 0) << "nothing before the answer";
    EXPECT_EQ(connectionText(), QStringLiteral("Déconnecté"));
    ASSERT_TRUE(answer(asked, R::no));

    // The folder's own credentials are asked for; the other pair is not this folder's.
    UrssafLoginEditCustomForm *form = awaitFrameBody<UrssafLoginEditCustomForm>();
    ASSERT_NE(form, nullptr) << topMessageTitle().toStdString();
    EXPECT_TRUE(ApiAccess.clientId.isEmpty());
    clickOn(topFrame()->buttonsRow()->button(R::cancel));
    ASSERT_TRUE(AppHarness::waitUntil([] { return ModalRoute::top() == nullptr; }));
    EXPECT_EQ(tokensOf(otherId), 0);
    EXPECT_EQ(callsPosted(), 0);
    EXPECT_EQ(pairAt(QString()), otherId + u'|' + otherSecret) << "left to its own folder";
    EXPECT_EQ(pairAt(identity), QStringLiteral("|"));
}

} // namespace FolderCredentialsRoads
