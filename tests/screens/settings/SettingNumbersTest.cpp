// The provider's numbers in the settings dialog as a person types or pastes them, what "Ok"
// refuses, and the question about the stored URSSAF credentials when the numbers become
// another provider's.

#include "tests/screens/support/ScreenTest.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/company/ProviderNumberText.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/FakeSecureStore.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>
#include <optional>

namespace {

using R = ModalDialogActionResults;

SettingCompanyData storedCompany()
{
    SettingData values;
    values.load();
    return values.company;
}

class SettingNumbersTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The application's tables: what the folder holds is counted there.
        database::checkTable();
        database::updateTable();
        ApiAccess = ApiAccessDatas();
        ApiAccess.secureStore = keychain;
    }
    void TearDown() override
    {
        ApiAccess = ApiAccessDatas();
        ScreenTest::TearDown();
    }

    SettingCustomForm *open()
    {
        answer.reset();
        dialog = openSettingDialog(&mainWindow(), &fileDialogs);
        task = resultOf(dialog).then([this](ModalDialogReturn r) { answer = r; });
        settle();
        activateTopRoute();
        return dialog.form;
    }

    // Empties a field as a person does (select all, Delete) and leaves the focus in it.
    void clear(ZuInputText *field)
    {
        click(field->editor());
        field->editor()->selectAll();
        PersonTyping(clock()).press(Qt::Key_Delete);
    }

    // Types `text` key by key into the emptied field.
    void typeInto(ZuInputText *field, const QString &text)
    {
        clear(field);
        PersonTyping(clock()).type(text);
    }

    // Copies `text` and pastes it with Ctrl+V into the emptied field.
    void pasteInto(ZuInputText *field, const QString &text)
    {
        clear(field);
        QGuiApplication::clipboard()->setText(text);
        PersonTyping(clock()).press(Qt::Key_V, Qt::ControlModifier);
    }

    void press(SettingCustomForm *form, R result)
    {
        click(form->buttons()->row()->button(result));
        settle();
    }

    // Credentials kept in the keychain and in use, as after an earlier connection.
    void storeCredentials()
    {
        keychain->entries.insert(QStringLiteral("client-id"), QStringLiteral("id-martin"));
        keychain->entries.insert(QStringLiteral("client-secret"), QStringLiteral("secret-martin"));
        QCoro::waitFor(ApiAccess.loadCredentialsLogin());
    }

    // Settings in force and stored, the credentials confirmed for them.
    static void inForce(const char *nova, const char *siren, const char *establishment)
    {
        setting::data->company.numnova = QString::fromUtf8(nova);
        setting::data->company.numsiren = QString::fromUtf8(siren);
        setting::data->company.numsiret = QString::fromUtf8(establishment);
        ASSERT_TRUE(setting::data->save());
        ASSERT_TRUE(SettingCredentialsData::confirmNumbersInForce());
    }

    // The question about the stored credentials on top: it names the provider of the typed
    // numbers and the start of the client identifier, never the secret, and decides nothing.
    ZuDialogButtons *credentialsQuestion(const QString &typedNova)
    {
        auto *question = topContent<ZuDialogButtons>();
        if (!question)
            return nullptr;
        EXPECT_EQ(question->titleText()->text(), QStringLiteral("Identifiants Urssaf"));
        const QString text = question->messageText()->text();
        EXPECT_TRUE(text.contains(QStringLiteral("client-id id-m…"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("NOVA ") + typedNova)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("conservés"))) << text.toStdString();
        for (const QString &shown : visibleTexts(question))
            EXPECT_FALSE(shown.contains(QStringLiteral("secret-martin")));
        return question;
    }

    std::shared_ptr<FakeSecureStore> keychain = std::make_shared<FakeSecureStore>();
    FakeFileDialogService fileDialogs;
    ScreenDialog<SettingCustomForm> dialog;
    QCoro::Task<void> task;
    std::optional<ModalDialogReturn> answer;
};

// A number copied from a letter, an invoice or the accounting program keeps its digits, typed
// key by key or pasted, in the NOVA and SIREN fields (three groups) and the establishment code.
TEST_F(SettingNumbersTest, typedOrPastedNumbersKeepTheirDigits)
{
    const struct
    {
        const char *written;
        const char *grouped; // NOVA and SIREN
        const char *code;    // the establishment code, for a 5-digit writing
    } cases[] = {
        {"SAP 123 456 789", "123 456 789", nullptr},
        {"N° SAP 123 456 789", "123 456 789", nullptr},
        {"N° SAP123456789", "123 456 789", nullptr},
        {"sap123456789", "123 456 789", nullptr},
        {"123.456.789", "123 456 789", nullptr},
        {"123-456-789", "123 456 789", nullptr},
        {"123\u00A0456\u00A0789", "123 456 789", nullptr},
        {" 123 456 789 ", "123 456 789", nullptr},
        {"123456789", "123 456 789", nullptr},
        {"N° 00012", nullptr, "00012"},
        {"00 012", nullptr, "00012"},
    };
    SettingCustomForm *form = open();
    ASSERT_NE(form, nullptr);
    for (const bool pasted : {false, true}) {
        for (const auto &c : cases) {
            const QString written = QString::fromUtf8(c.written);
            SCOPED_TRACE((pasted ? "pasted: " : "typed: ") + written.toStdString());
            const auto enter = [&](ZuInputText *field) {
                if (pasted)
                    pasteInto(field, written);
                else
                    typeInto(field, written);
            };
            if (c.grouped) {
                enter(form->novaField());
                EXPECT_EQ(form->novaField()->editor()->text(), QString::fromUtf8(c.grouped));
                EXPECT_EQ(setting::temp->company.numnova, QString::fromUtf8(c.grouped));
                enter(form->sirenField());
                EXPECT_EQ(form->sirenField()->editor()->text(), QString::fromUtf8(c.grouped));
                EXPECT_EQ(setting::temp->company.numsiren, QString::fromUtf8(c.grouped));
            }
            if (c.code) {
                enter(form->establishmentField());
                EXPECT_EQ(form->establishmentField()->editor()->text(), QString::fromUtf8(c.code));
                EXPECT_EQ(setting::temp->company.numsiret, QString::fromUtf8(c.code));
            }
        }
    }

    // More digits than the field holds: the paste is refused, nothing cut.
    typeInto(form->novaField(), QStringLiteral("111222333"));
    QGuiApplication::clipboard()->setText(QStringLiteral("123 456 789 00012"));
    click(form->novaField()->editor());
    form->novaField()->editor()->selectAll();
    PersonTyping(clock()).press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("111 222 333"));
    pasteInto(form->establishmentField(), QStringLiteral("123 456 789 00012"));
    EXPECT_EQ(form->establishmentField()->editor()->text(), QString());
}

// "Ok" refuses a number of another length than its own, saying which, and stores nothing;
// corrected, it stores. Empty numbers are not known yet: they are stored so.
TEST_F(SettingNumbersTest, okRefusesANumberOfAnotherLengthSayingWhich)
{
    const struct
    {
        const char *nova;
        const char *siren;
        const char *establishment;
        const char *told; // "" when stored
    } cases[] = {
        {"12345678", "", "", "Le n° d'agrément NOVA doit avoir 9 chiffres (il en a 8)."},
        {"123456789", "1234", "", "Le n° SIREN doit avoir 9 chiffres (il en a 4)."},
        {"123456789", "987654321", "123",
         "Le code établissement doit avoir 5 chiffres (il en a 3)."},
        {"1", "12", "",
         "Le n° d'agrément NOVA doit avoir 9 chiffres (il en a 1).\nLe n° SIREN "
         "doit avoir 9 chiffres (il en a 2)."},
        {"123456789", "", "", ""},
        {"", "", "", ""},
        {"123456789", "987654321", "00012", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.nova) + " / " + c.siren + " / " + c.establishment);
        inForce("", "", "");
        SettingCustomForm *form = open();
        typeInto(form->novaField(), QString::fromUtf8(c.nova));
        typeInto(form->sirenField(), QString::fromUtf8(c.siren));
        typeInto(form->establishmentField(), QString::fromUtf8(c.establishment));
        press(form, R::ok);
        if (QString::fromUtf8(c.told).isEmpty()) {
            EXPECT_TRUE(answer.has_value()) << "stored and closed";
            EXPECT_EQ(storedCompany().numnova.remove(u' '), QString::fromUtf8(c.nova));
            continue;
        }
        auto *told = topContent<ZuDialogButtons>();
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->titleText()->text(), QStringLiteral("Numéro incomplet\u00A0!"));
        EXPECT_EQ(told->messageText()->text(), QString::fromUtf8(c.told));
        click(told->button(R::close));
        settle();
        EXPECT_FALSE(answer.has_value()) << "the dialog stays with what was typed";
        EXPECT_EQ(storedCompany().numnova, QString()) << "nothing stored";
        EXPECT_EQ(setting::data->company.numnova, QString());
        press(form, R::cancel);
    }
}

// A number stored by an earlier release and left as it is does not block "Ok".
TEST_F(SettingNumbersTest, aStoredNumberLeftAsItIsIsNotRefused)
{
    inForce("12345678", "", "1234");
    SettingCustomForm *form = open();
    click(form->showAllCustomersSwitch());
    press(form, R::ok);
    EXPECT_TRUE(answer.has_value());
    EXPECT_FALSE(storedCompany().numnova.isEmpty());
}

// Numbers the stored credentials were not confirmed for: the user says whether they are the
// same provider's. A number filled or replaced asks (typed after it was erased too); the same
// number written otherwise, or another establishment code, asks nothing.
TEST_F(SettingNumbersTest, otherNumbersAskAboutTheStoredCredentials)
{
    const struct
    {
        const char *what;
        const char *before[3];
        const char *typed[3]; // nullptr: left as it is
        bool credentials;
        bool asked;
    } cases[] = {
        {"another NOVA", {"111 111 111", "", ""}, {"222222222", nullptr, nullptr}, true, true},
        {"another SIREN",
         {"111 111 111", "111 111 111", ""},
         {nullptr, "222222222", nullptr},
         true,
         true},
        {"NOVA filled", {"", "", ""}, {"222222222", nullptr, nullptr}, true, true},
        {"SIREN filled", {"111111111", "", ""}, {nullptr, "222222222", nullptr}, true, true},
        {"both erased", {"111 111 111", "111 111 111", ""}, {"", "", nullptr}, true, false},
        {"the same NOVA typed again",
         {"111111111", "", ""},
         {"111 111 111", nullptr, nullptr},
         true,
         false},
        {"another establishment code",
         {"111 111 111", "111 111 111", "00012"},
         {nullptr, nullptr, "00013"},
         true,
         false},
        {"no credentials stored",
         {"111 111 111", "", ""},
         {"222222222", nullptr, nullptr},
         false,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ApiAccess.clientId.clear();
        ApiAccess.clientSecret.clear();
        keychain->entries.clear();
        if (c.credentials)
            storeCredentials();
        inForce(c.before[0], c.before[1], c.before[2]);
        SettingCustomForm *form = open();
        ZuInputText *fields[] = {form->novaField(), form->sirenField(), form->establishmentField()};
        for (int i = 0; i < 3; ++i) {
            if (c.typed[i])
                typeInto(fields[i], QString::fromUtf8(c.typed[i]));
        }
        press(form, R::ok);
        if (!c.asked) {
            EXPECT_TRUE(answer.has_value()) << "stored and closed, nothing asked";
            continue;
        }
        ZuDialogButtons *question = credentialsQuestion(
            ProviderNumberText::written(ProviderNumbers::ofSettings(setting::temp->company).nova));
        ASSERT_NE(question, nullptr);
        // "Oui": the same provider; stored, the credentials kept and confirmed for the numbers.
        click(question->button(R::yes));
        settle();
        EXPECT_TRUE(answer.has_value());
        EXPECT_EQ(storedCompany().numnova, setting::data->company.numnova);
        EXPECT_EQ(ApiAccess.clientId, QStringLiteral("id-martin"));
        EXPECT_EQ(keychain->entries.value(QStringLiteral("client-id")),
                  QStringLiteral("id-martin"));
        EXPECT_TRUE(SettingCredentialsData::servesNumbersInForce());
        SettingData stored;
        stored.load();
        EXPECT_TRUE(stored.credentials.serves(stored.company)) << "kept for the next start";
    }
}

// "Non" while the data folder holds what the first provider registered or prepared: refused,
// naming that provider and how to serve the other from another data folder; nothing stored,
// the credentials kept.
TEST_F(SettingNumbersTest, anotherProviderIsRefusedInAFolderHoldingTheFirstOnes)
{
    const struct
    {
        const char *held;
        const char *row;
        const char *told;
    } cases[] = {
        {"a registered customer",
         "INSERT INTO CUSTOMER (IdKey, Deleted, LastName, AtpIdClient) VALUES ('k1', 0, "
         "'MARTIN', 'urssaf-1')",
         "1 client inscrit"},
        {"a prepared request",
         "INSERT INTO PAYMENT_REQUEST (IdKey, Deleted, RequestNumber) VALUES ('k2', 0, 1)",
         "1 demande de paiement"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held);
        sqlite::connection().execute(QStringLiteral("DELETE FROM CUSTOMER"));
        sqlite::connection().execute(QStringLiteral("DELETE FROM PAYMENT_REQUEST"));
        sqlite::connection().execute(QString::fromUtf8(c.row));
        storeCredentials();
        setting::data->company.companyname = QStringLiteral("Services A");
        inForce("111 111 111", "111 111 111", "");
        SettingCustomForm *form = open();
        typeInto(form->novaField(), QStringLiteral("222222222"));
        press(form, R::ok);
        ZuDialogButtons *question = credentialsQuestion(QStringLiteral("222 222 222"));
        ASSERT_NE(question, nullptr);
        click(question->button(R::no));
        settle();

        auto *refused = topContent<ZuDialogButtons>();
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->titleText()->text(),
                  QStringLiteral("Un seul prestataire par dossier de données"));
        const QString text = refused->messageText()->text();
        EXPECT_TRUE(
            text.contains(QStringLiteral("Services A (NOVA 111 111 111, SIREN 111 111 111)")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.told))) << text.toStdString();
        EXPECT_TRUE(refused->subText()->text().contains(QStringLiteral("un autre dossier")));
        click(refused->button(R::close));
        settle();
        EXPECT_FALSE(answer.has_value()) << "the settings stay open with what was typed";
        EXPECT_EQ(storedCompany().numnova, QStringLiteral("111 111 111"));
        EXPECT_EQ(ApiAccess.clientId, QStringLiteral("id-martin"));
        EXPECT_EQ(keychain->entries.value(QStringLiteral("client-id")),
                  QStringLiteral("id-martin"));
        EXPECT_TRUE(SettingCredentialsData::servesNumbersInForce());
        press(form, R::cancel);
    }
}

TEST_F(SettingNumbersTest, credentialsNotTheNewProvidersAreForgottenAndAskedFor)
{
    storeCredentials();
    ApiAccess.accessToken = QStringLiteral("token-martin");
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(3600);
    inForce("111 111 111", "111 111 111", "00012");

    // "Annuler": back to the settings, nothing stored.
    SettingCustomForm *form = open();
    typeInto(form->novaField(), QStringLiteral("222222222"));
    press(form, R::ok);
    auto *question = topContent<ZuDialogButtons>();
    ASSERT_NE(question, nullptr);
    click(question->button(R::cancel));
    settle();
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(topContent<ZuDialogButtons>(), nullptr);
    EXPECT_EQ(storedCompany().numnova, QStringLiteral("111 111 111"));
    EXPECT_EQ(ApiAccess.clientId, QStringLiteral("id-martin"));

    // "Non": stored, the credentials and the token forgotten, "Connexion à l'Urssaf" open.
    press(form, R::ok);
    question = topContent<ZuDialogButtons>();
    ASSERT_NE(question, nullptr);
    click(question->button(R::no));
    settle();
    EXPECT_EQ(storedCompany().numnova, QStringLiteral("222 222 222"));
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("222 222 222"));
    EXPECT_TRUE(ApiAccess.clientId.isEmpty());
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_EQ(keychain->entries.value(QStringLiteral("client-id")), QString());
    EXPECT_EQ(keychain->entries.value(QStringLiteral("client-secret")), QString());
    EXPECT_FALSE(setting::data->credentials.confirmed) << "confirmed for no provider now";
    ModalRoute *route = topRoute();
    ASSERT_NE(route, nullptr);
    auto *login = qobject_cast<CustomModalDialog *>(route->content());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->titleText()->text(), QStringLiteral("Connexion à l'API tiers de prestation"));
    EXPECT_FALSE(answer.has_value()) << "the settings close after it";
    ASSERT_NE(login->findChild<UrssafLoginEditCustomForm *>(), nullptr);
    click(login->buttonsRow()->button(R::cancel));
    settle();
    EXPECT_TRUE(answer.has_value());
}

} // namespace
