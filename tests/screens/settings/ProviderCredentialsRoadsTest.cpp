// The stored URSSAF credentials serve only the provider numbers they were confirmed for, through
// the whole application and the URSSAF stand-in counting what reaches it: every road that brings
// other numbers (typed after erasing, the copy from a file linked, a restore and then another
// provider's file, the start-up's copy) asks before anything goes to URSSAF, the token request
// included. "The same provider" keeps the credentials and asks a new token; "another provider"
// is refused in a data folder holding the first one's records, and in one holding none forgets
// the credentials and asks for the new ones.

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "host/Host.h"
#include "tests/screens/settings/MessageAnswers.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ProviderCredentialsRoads {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

const QString questionTitle = QStringLiteral("Identifiants Urssaf");
// The sample's provider, whose numbers the harness confirms the credentials for.
const QString sampleNova = QStringLiteral("812345678");
const QString sampleProvider = QStringLiteral("NOVA 812 345 678, SIREN 812 345 678");
const QString otherProvider = QStringLiteral("Aide Plus (NOVA 912 345 678, SIREN 912 345 678)");

void fillAidePlus(AccountingDbBuilder &db)
{
    AccountingDbBuilder::Transaction transaction(db);
    db.addUserFile().title(QStringLiteral("Aide Plus")).insert();
    db.addCompany()
        .companyName(QStringLiteral("Aide Plus"))
        .registrationNo(QStringLiteral("SAP 912 345 678"))
        .siren(QStringLiteral("912345678"))
        .insert();
    transaction.commit();
}

using MessageAnswers::answer;
using MessageAnswers::clickOn;
using MessageAnswers::messageTitled;
using MessageAnswers::topMessage;
using MessageAnswers::topMessageTitle;

// Options whose own database holds a request sent for the sample's provider.
AppHarness::Options withASentRequest()
{
    AppHarness::Options options;
    options.ownDatabase = [] {
        sqlite::connection().execute(QStringLiteral(
            "INSERT INTO PAYMENT_REQUEST (IdKey, Deleted, RequestNumber, RequestSend, "
            "AtpIdDemandePaiement, StatusCode) VALUES ('dp-1', 0, 1, 1, 'DP-0001', '10')"));
    };
    return options;
}

class ProviderCredentialsRoadsTest : public ::testing::Test
{
protected:
    // Starts the application, the stand-in's credentials confirmed for the sample's numbers
    // (its file found at start), and waits until it is connected to URSSAF (and, when the own
    // database holds sent requests, their statuses looked up: `statusSearches` POSTs).
    void startConnected(AppHarness::Options options = {}, int statusSearches = 0)
    {
        options.credentials = true;
        harness = std::make_unique<AppHarness>(std::move(options));
        app = &harness->start();
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            return shellConnected(*harness, *app) &&
                   harness->server().posts(Endpoint::search) >= statusSearches;
        }));
        tokensBefore = tokens();
        callsBefore = callsPosted();
        aidePlusFile = harness->folder() + QStringLiteral("/aide-plus.db");
        AccountingDbBuilder b(aidePlusFile);
        fillAidePlus(b);
    }

    int tokens() const { return harness->server().posts(Endpoint::token); }
    int callsPosted() const
    {
        const UrssafTestServer &server = harness->server();
        return server.posts(Endpoint::customer) + server.posts(Endpoint::paymentRequest) +
               server.posts(Endpoint::search);
    }
    QWidget &window() { return harness->host().window(); }
    QString connectionText() const { return app->statusBar()->connectionText(); }

    // "Paramètres", its form once shown.
    SettingCustomForm *openSettings()
    {
        settingsScreen = ScreenActions::open(ScreenAction::settings, &window());
        SettingCustomForm *form = awaitFrameBody<SettingCustomForm>();
        if (form)
            activateTopRouteWindow();
        return form;
    }
    static void typeNumber(ZuInputText *field, const QString &digits)
    {
        FieldLineEdit *editor = field->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, digits);
    }
    void press(SettingCustomForm *form, R result)
    {
        clickOn(form->buttons()->row()->button(result));
    }
    bool settingsClosed()
    {
        return AppHarness::waitUntil([&] { return settingsScreen.isReady(); });
    }
    // The NOVA number and SIREN erased in "Paramètres", then "Ok": nothing to ask about.
    void eraseTheNumbers()
    {
        SettingCustomForm *form = openSettings();
        ASSERT_NE(form, nullptr);
        typeNumber(form->novaField(), QString());
        typeNumber(form->sirenField(), QString());
        press(form, R::ok);
        ASSERT_TRUE(settingsClosed()) << topMessageTitle().toStdString();
        ASSERT_EQ(setting::data->company.numnova, QString());
    }
    // Aide Plus's file chosen in "Paramètres" while no NOVA number is set: its numbers are
    // copied at once; the dialog then closed with "Annuler".
    void linkAidePlusFromTheSettings()
    {
        SettingCustomForm *form = openSettings();
        ASSERT_NE(form, nullptr);
        harness->fileDialogs().choices = {aidePlusFile};
        clickOn(form->databasePicker()->button());
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            return QuarvoCompta::connected && QuarvoCompta::dbPath == aidePlusFile &&
                   setting::data->company.numnova == QStringLiteral("912345678");
        }));
        press(form, R::cancel);
        ASSERT_TRUE(settingsClosed());
    }

    // The question about the stored credentials, once shown: it names the new numbers'
    // provider and the start of the client identifier, never the secret; meanwhile nothing
    // reached URSSAF, no token request either.
    ZuDialogButtons *question(const QString &provider, bool numbersInForceAsked = true)
    {
        ZuDialogButtons *asked = messageTitled(questionTitle);
        if (!asked) {
            ADD_FAILURE() << "not asked; on top: " << topMessageTitle().toStdString();
            return nullptr;
        }
        const QString text = asked->messageText()->text();
        EXPECT_TRUE(text.contains(provider)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("client-id test-c…"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("test-client-id")));
        EXPECT_FALSE(text.contains(QStringLiteral("test-client-secret")));
        EXPECT_FALSE(asked->subText()->text().contains(QStringLiteral("test-client-secret")));
        EXPECT_EQ(tokens(), tokensBefore) << "no token asked before the answer";
        EXPECT_EQ(callsPosted(), callsBefore);
        if (numbersInForceAsked) {
            EXPECT_EQ(connectionText(), QStringLiteral("Déconnecté"));
        }
        return asked;
    }

    // "Mise à jour du statut des demandes", a user's own call to URSSAF.
    void updateTheStatuses()
    {
        QAction *entry = nullptr;
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            entry = functionsEntry(*app, QStringLiteral("Mise à jour du statut des demandes"));
            return entry && entry->isEnabled();
        }));
        entry->trigger();
    }

    // Confirmed for Aide Plus: a new token asked for it at once, and the status bar follows.
    // `tokensAsked` more when the user's own call asks one too (the shell's tick may connect
    // between the answer and that call).
    void expectConnectedForAidePlus(int tokensAsked = 1)
    {
        EXPECT_TRUE(AppHarness::waitUntil(
            [&] { return connectionText() == QStringLiteral("Connecté à l'Urssaf"); }));
        EXPECT_GE(tokens(), tokensBefore + 1);
        EXPECT_LE(tokens(), tokensBefore + tokensAsked);
        EXPECT_TRUE(SettingCredentialsData::servesNumbersInForce());
        EXPECT_EQ(setting::data->credentials.numnova, QStringLiteral("912345678"));
        EXPECT_EQ(ApiAccess.clientId, QStringLiteral("test-client-id"));
    }

    std::unique_ptr<AppHarness> harness;
    MyApp *app = nullptr;
    int tokensBefore = 0;
    int callsBefore = 0;
    QString aidePlusFile;
    QCoro::Task<void> settingsScreen;
};

// Erased, then another provider's numbers typed: "Ok" asks. "Non" in a folder holding a sent
// request of the first provider is refused, its numbers put back in force; "Oui" then keeps the
// credentials for the numbers typed (corrected) and asks a new token for them.
TEST_F(ProviderCredentialsRoadsTest, numbersTypedAfterErasingAsk)
{
    ASSERT_NO_FATAL_FAILURE(startConnected(withASentRequest(), 1));

    ASSERT_NO_FATAL_FAILURE(eraseTheNumbers());
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return connectionText() == QStringLiteral("Déconnecté"); }));
    SettingCustomForm *form = openSettings();
    ASSERT_NE(form, nullptr);
    typeNumber(form->novaField(), QStringLiteral("912345678"));
    typeNumber(form->sirenField(), QStringLiteral("912345678"));
    press(form, R::ok);
    ASSERT_TRUE(answer(question(QStringLiteral("(NOVA 912 345 678, SIREN 912 345 678)")), R::no));

    ZuDialogButtons *refused = messageTitled(CredentialsQuestion::refusalTitle());
    ASSERT_NE(refused, nullptr) << topMessageTitle().toStdString();
    EXPECT_TRUE(refused->messageText()->text().contains(
        QStringLiteral("Hélène Martin Services à Domicile (") + sampleProvider))
        << refused->messageText()->text().toStdString();
    EXPECT_TRUE(refused->messageText()->text().contains(QStringLiteral("1 demande de paiement")));
    EXPECT_TRUE(refused->subText()->text().contains(pathUtils::dataPath()));
    ASSERT_TRUE(answer(refused, R::close));
    EXPECT_FALSE(settingsScreen.isReady()) << "the settings stay open with what was typed";
    EXPECT_EQ(setting::data->company.numnova, sampleNova) << "the folder's provider back";
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("test-client-id"));
    EXPECT_EQ(callsPosted(), callsBefore);
    // Its own numbers back, the credentials serve them again.
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return connectionText() == QStringLiteral("Connecté à l'Urssaf"); }));
    tokensBefore = tokens();

    // Said to be the same provider, its numbers corrected: kept, a new token asked.
    activateTopRouteWindow();
    press(form, R::ok);
    ASSERT_TRUE(
        answer(question(QStringLiteral("(NOVA 912 345 678, SIREN 912 345 678)"), false), R::yes));
    ASSERT_TRUE(settingsClosed());
    expectConnectedForAidePlus();
}

// Numbers typed in "Paramètres" that share the NOVA number of the linked file's company but not
// its SIREN are another provider's as typed: the question and the refusal name them by their
// numbers alone, never by that company's name, and tell how to serve them in this system's
// words.
TEST_F(ProviderCredentialsRoadsTest, numbersTypedAreNamedAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(startConnected(withASentRequest(), 1));
    SettingCustomForm *form = openSettings();
    ASSERT_NE(form, nullptr);
    typeNumber(form->sirenField(), QStringLiteral("552100554"));
    press(form, R::ok);
    const QString typed = QStringLiteral("(NOVA 812 345 678, SIREN 552 100 554)");
    ZuDialogButtons *asked = question(typed, false);
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->messageText()->text().contains(QStringLiteral("du prestataire ") + typed))
        << asked->messageText()->text().toStdString();
    ASSERT_TRUE(answer(asked, R::no));

    ZuDialogButtons *refused = messageTitled(CredentialsQuestion::refusalTitle());
    ASSERT_NE(refused, nullptr) << topMessageTitle().toStdString();
    const QString text = refused->messageText()->text();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Il ne peut pas servir aussi le prestataire ") + typed + u'.'))
        << text.toStdString();
    const QString details = refused->subText()->text();
    EXPECT_TRUE(details.startsWith(QStringLiteral("Pour servir le prestataire ") + typed + u','))
        << details.toStdString();
#ifndef Q_OS_WIN
    EXPECT_FALSE(details.contains(QStringLiteral("Program Files"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("lancez l'application depuis un autre dossier")));
#endif
    ASSERT_TRUE(answer(refused, R::close));
    EXPECT_EQ(callsPosted(), callsBefore);
}

// Another provider's file linked while no NOVA number is set: its numbers are copied, then
// asked about over the window. "Non" in a folder holding nothing of the first provider forgets
// the credentials and opens "Connexion à l'Urssaf".
TEST_F(ProviderCredentialsRoadsTest, numbersCopiedAtTheLinkAsk)
{
    ASSERT_NO_FATAL_FAILURE(startConnected());
    ASSERT_NO_FATAL_FAILURE(eraseTheNumbers());
    ASSERT_NO_FATAL_FAILURE(linkAidePlusFromTheSettings());
    ASSERT_TRUE(answer(question(otherProvider), R::no));

    CustomModalDialog *login = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        login = topFrame();
        return login && qobject_cast<UrssafLoginEditCustomForm *>(login->body());
    })) << topMessageTitle().toStdString();
    EXPECT_TRUE(ApiAccess.clientId.isEmpty());
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    EXPECT_EQ(
        harness->keychain().entries.value(ApiAccess.credentialKey(QStringLiteral("client-id"))),
        QString());
    EXPECT_FALSE(setting::data->credentials.confirmed);
    clickOn(login->buttonsRow()->button(R::cancel));
    ASSERT_TRUE(AppHarness::waitUntil([] { return ModalRoute::top() == nullptr; }));
    EXPECT_EQ(tokens(), tokensBefore);
    EXPECT_EQ(callsPosted(), callsBefore);

    // Restarted in the same folder: the pair forgotten there is not read back.
    QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    EXPECT_FALSE(ApiAccess.checkLogin());
}

// "Supprimer toutes les données", a restore of a registered customer, then another provider's
// file linked first: its numbers copied, the credentials (no longer confirmed for any numbers)
// asked about. "Non" is refused: the folder holds that customer. A user's call to URSSAF asks
// again; unanswered, nothing goes.
TEST_F(ProviderCredentialsRoadsTest, aRestoreThenAnotherFileLinkedFirstAsks)
{
    ASSERT_NO_FATAL_FAILURE(startConnected());

    QCoro::Task<void> deleting = ScreenActions::open(ScreenAction::databaseDelete, &window());
    ZuDialogButtons *confirm = messageTitled(QStringLiteral("Supprimer toutes les données"));
    ASSERT_NE(confirm, nullptr);
    for (int tap = 0; tap < 4 && topMessage() == confirm; ++tap) {
        clickOn(confirm->button(R::yes));
        QTest::qWait(50);
    }
    ASSERT_TRUE(
        answer(messageTitled(QStringLiteral("Suppression de toutes les données")), R::close));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return deleting.isReady(); }));
    EXPECT_EQ(setting::data->company.numnova, QString());

    const QString backup = harness->folder() + QStringLiteral("/sauvegarde.json");
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "{\n\"backup\": {\"guid\":\"\",\"backupDate\":\"2026-01-05 10:00:00.000\","
                   "\"appName\":\"Quarvo Urssaf - Avance Immédiate\",\"appAlias\":\"quarvo_desk\","
                   "\"appVersion\":1.21,\"rows\":1,\"filename\":\"\",\"path\":\"\"}, \n"
                   "\"customer\": [{\"IdKey\":\"restored-1\",\"IdCustomerQVO\":-1,\"IdFile\":-1,"
                   "\"AddDate\":\"2026-01-02 09:00:00.000\",\"ModDate\":\"2026-01-02 "
                   "09:00:00.000\",\"Deleted\":false,\"DeletedDate\":\"null\",\"Civility\":"
                   "\"Madame\",\"CivilityCode\":2,\"LastName\":\"LEROY\",\"UseName\":\"\","
                   "\"FirstName\":\"Anne\",\"AtpIdClient\":\"urssaf-leroy\","
                   "\"AtpRegistrationDate\":\"2026-01-02 09:00:00.000\",\"Comment\":\"\"}], \n"
                   "\"paymentrequest\": [], \n\"paymentrequestdetail\": [], \n\"database\": []\n}")
                   .toUtf8());
    file.close();
    harness->fileDialogs().choices = {backup};
    QCoro::Task<void> restoring = ScreenActions::open(ScreenAction::databaseRestore, &window());
    ASSERT_TRUE(answer(messageTitled(QStringLiteral("Restaurer une sauvegarde")), R::yes));
    ASSERT_TRUE(answer(messageTitled(QStringLiteral("Restauration terminée")), R::close))
        << topMessageTitle().toStdString();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return restoring.isReady(); }));

    ASSERT_NO_FATAL_FAILURE(linkAidePlusFromTheSettings());
    ZuDialogButtons *asked = question(otherProvider);
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->subText()->text().contains(
        QStringLiteral("Ils n'ont été confirmés pour aucun numéro de prestataire.")));
    ASSERT_TRUE(answer(asked, R::no));
    ZuDialogButtons *refused = messageTitled(CredentialsQuestion::refusalTitle());
    ASSERT_NE(refused, nullptr) << topMessageTitle().toStdString();
    EXPECT_TRUE(refused->messageText()->text().contains(QStringLiteral(
        "sert le prestataire des identifiants Urssaf enregistrés (client-id test-c…)\u00A0: il "
        "contient 1 client inscrit de ce prestataire.")))
        << refused->messageText()->text().toStdString();
    ASSERT_TRUE(answer(refused, R::close));
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("test-client-id"));

    updateTheStatuses();
    ASSERT_TRUE(answer(question(otherProvider), R::cancel));
    EXPECT_EQ(topMessage(), nullptr) << "nothing more told";
    EXPECT_EQ(tokens(), tokensBefore);
    EXPECT_EQ(callsPosted(), callsBefore);

    // "Tester la connexion" with the stored credentials asks too; said to be the same
    // provider's, they are confirmed for its numbers and tested.
    QCoro::Task<void> login = ScreenActions::open(ScreenAction::urssafLogin, &window());
    auto *form = awaitFrameBody<UrssafLoginEditCustomForm>();
    ASSERT_NE(form, nullptr);
    activateTopRouteWindow();
    clickOn(form->testButton());
    ASSERT_TRUE(answer(question(otherProvider), R::yes));
    expectConnectedForAidePlus(2);
    EXPECT_TRUE(AppHarness::waitUntil([&] { return form->validLine()->isVisible(); }));
    clickOn(topFrame()->buttonsRow()->button(R::ok));
    EXPECT_TRUE(AppHarness::waitUntil([&] { return login.isReady(); }));
}

// At start-up, numbers the credentials were not confirmed for: copied from the file found
// while no NOVA number is set, or stored by an edit of the settings' store. Asked over the
// window before any token request; "Oui" keeps the credentials for them and asks the token.
TEST_F(ProviderCredentialsRoadsTest, numbersInForceAtStartUpAsk)
{
    const struct
    {
        const char *road;
        bool aidePlusFileFound;
    } roads[] = {
        {"copied from the file found", true},
        {"stored by an edit of the settings", false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        AppHarness::Options options;
        options.credentials = true;
        if (road.aidePlusFileFound)
            options.accounting = &fillAidePlus;
        const bool edited = !road.aidePlusFileFound;
        options.ownDatabase = [edited] {
            // Confirmed for the sample's provider...
            SettingCompanyData sample;
            sample.numnova = QStringLiteral("812345678");
            sample.numsiren = QStringLiteral("812345678");
            ASSERT_TRUE(
                SettingCredentialsData::confirmedFor(sample, QStringLiteral("test-client-id"))
                    .save(-1));
            // ... whose numbers were erased since, or replaced in the store.
            SettingCompanyData stored;
            if (edited) {
                stored.numnova = QStringLiteral("912 345 678");
                stored.numsiren = QStringLiteral("912 345 678");
            }
            ASSERT_TRUE(stored.save(-1));
        };
        harness.reset();
        harness = std::make_unique<AppHarness>(std::move(options));
        app = &harness->start();
        tokensBefore = 0;
        ZuDialogButtons *asked = question(QStringLiteral("(NOVA 912 345 678, SIREN 912 345 678)"));
        ASSERT_NE(asked, nullptr);
        EXPECT_TRUE(asked->subText()->text().contains(QStringLiteral("(") + sampleProvider));
        EXPECT_EQ(tokens(), 0);
        ASSERT_TRUE(answer(asked, R::yes));
        expectConnectedForAidePlus();
    }
}

} // namespace ProviderCredentialsRoads
