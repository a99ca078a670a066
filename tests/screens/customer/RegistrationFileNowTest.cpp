// "Inscrire" judges the linked accounting file as it is at that moment: a file whose company
// became another provider's while it stayed linked, or that cannot be read, never has a
// customer posted; and a company's row (its CompanyName alone) is never taken for a person.

#include "tests/screens/customer/RegistrationRoadTest.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include <QFile>

#include <functional>

namespace {

// Every UPDATE of a customer of the file `connection` holds is counted in a table of its own.
void countCustomerWritesOf(SqliteConnection &connection)
{
    connection.execute(QStringLiteral("CREATE TABLE [QVO_TEST_NOW_WRITES] ([Id] INTEGER)"));
    connection.execute(
        QStringLiteral("CREATE TRIGGER [QVO_TEST_NOW_CUSTOMER] AFTER UPDATE ON [CUSTOMER] "
                       "BEGIN INSERT INTO [QVO_TEST_NOW_WRITES] VALUES (NEW.[Id]); END"));
}

qint64 customerWritesOf(SqliteConnection &connection)
{
    return connection.query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_NOW_WRITES]"))
        .value(0)
        .valueAt(0)
        .toLongLong();
}

} // namespace

class RegistrationFileNowTest : public RegistrationRoadTest
{
protected:
    void SetUp() override
    {
        // A held file answers "busy" to a read within 300 ms.
        QuarvoCompta::busyTimeoutMs = 300;
        RegistrationRoadTest::SetUp();
        AccountingProvider::forget();
        WritesAwaitingTheirFile::forgetAll();
    }
    void TearDown() override
    {
        AccountingLinkKeeper::shared().owedWrites = {};
        RegistrationRoadTest::TearDown();
        AccountingProvider::forget();
        QuarvoCompta::busyTimeoutMs = 5000;
    }

    // The folder's provider: its numbers in the settings and in the linked file's company,
    // which the screens have read once.
    void ownProvidersFile()
    {
        setting::data->company.numnova = QStringLiteral("812345678");
        accounting->addCompany()
            .companyName(QStringLiteral("Services Durand"))
            .registrationNo(QStringLiteral("812345678"))
            .insert();
        ASSERT_EQ(QCoro::waitFor(AccountingProvider::ofLinkedFile()).verdict,
                  LinkedProvider::Verdict::own);
    }
    // The linked file's company becomes another provider's, the file still linked.
    void fileMadeAnotherProviders()
    {
        accounting->execute(QStringLiteral("UPDATE [COMPANY] SET [CompanyName] = 'Aide Plus', "
                                           "[SAP_RegistrationNo] = '912345678'"));
    }
    qint64 posts() const { return server->requests(UrssafTestServer::Endpoint::customer).size(); }
};

// Another provider's company put into the linked file, before "Inscrire" (the list read it as
// the provider's own) or while the form is open; the file held by the accounting program while
// the form is open: once the form is confirmed nothing is posted, nothing written, no doubt
// kept, and the user is told why.
TEST_F(RegistrationFileNowTest, inscrireJudgesTheFileAsItIsThen)
{
    const std::shared_ptr<SqliteConnection> file = AccountingFileLink::open(accounting->path());
    countCustomerWritesOf(*file);
    ASSERT_NO_FATAL_FAILURE(ownProvidersFile());
    const QString anotherProvider = QStringLiteral("Ce fichier comptable est celui de Aide Plus");
    const QString notSent = QStringLiteral("rien n'a été");
    struct Case
    {
        const char *what;
        // Done before "Inscrire" is pressed, or once the form is open.
        std::function<void()> before;
        std::function<void()> whileTyping = [] {};
        QString told;
    };
    std::unique_ptr<AccountingFileLock> held;
    server->enqueue(UrssafTestServer::Endpoint::customer, durandAccepted());
    const Case cases[] = {
        {"made another provider's before Inscrire", [&] { fileMadeAnotherProviders(); }, [] {},
         anotherProvider},
        {"made another provider's while the form is open",
         {},
         [&] { fileMadeAnotherProviders(); },
         anotherProvider},
        {"held while the form is open",
         {},
         [&] { held = std::make_unique<AccountingFileLock>(accounting->path()); },
         QStringLiteral("L'inscription du client Durand Marie Anne n'a pas été envoyée")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is the provider's own again, and read as such.
        held.reset();
        accounting->execute(QStringLiteral("UPDATE [COMPANY] SET [CompanyName] = 'Services "
                                           "Durand', [SAP_RegistrationNo] = '812345678'"));
        const AccountingProvider::ProviderNow now =
            QCoro::waitFor(AccountingProvider::readNow(QStringLiteral("test.provider")));
        ASSERT_EQ(now.provider.verdict, LinkedProvider::Verdict::own);
        if (c.before)
            c.before();
        QuarvoComptaCustomerList *list = open();
        pressRegistrationPart(list, durand, 0);
        ASSERT_NE(customerDialog(), nullptr);
        c.whileTyping();
        pressOk();
        ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
        ASSERT_NE(refused, nullptr) << "told instead: " << topMessageTitle().toStdString();
        const QString told = refused->messageText()->text();
        EXPECT_TRUE(told.startsWith(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains(notSent)) << told.toStdString();
        answer(refused, ModalDialogActionResults::close);
        click(button(list, ModalDialogActionResults::close));
        settle();
        held.reset();
        EXPECT_EQ(posts(), 0);
        EXPECT_EQ(customerWritesOf(*file), 0);
        const CustomerModel local = localCustomerOf(durand);
        EXPECT_TRUE(local.AtpIdClient.isEmpty());
        EXPECT_FALSE(local.AtpUnconfirmedRegistrationDate.has_value());
    }
}

// Durand registered here, her file lacking the mark, then made another provider's while
// linked: "Inscrire" on her posts nothing and writes nothing into that file, and says why.
TEST_F(RegistrationFileNowTest, aRegisteredCustomersMarkIsNeverWrittenIntoAnotherProvidersFile)
{
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpIdClient] = 'urssaf-durand' "
                                "WHERE [Id] = ?"),
                 {stored.Id});
    // Registered with all her first names.
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [ForeName] = 'Marie' WHERE [Id] = ?"),
                        {durand});
    ASSERT_NO_FATAL_FAILURE(ownProvidersFile());
    fileMadeAnotherProviders();
    const std::shared_ptr<SqliteConnection> file = AccountingFileLink::open(accounting->path());
    countCustomerWritesOf(*file);

    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
    ASSERT_NE(refused, nullptr) << "told instead: " << topMessageTitle().toStdString();
    const QString told = refused->messageText()->text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Ce fichier comptable est celui de Aide Plus")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("rien n'a été envoyé à l'Urssaf")));
    answer(refused, ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(customerWritesOf(*file), 0);
    EXPECT_FALSE(CustomerUtils::getAsync({.id = stored.Id}).AtpAccountingWriteOwed.has_value());
}

// A copy of Durand's file in which his record became a company's (its CompanyName alone): his
// local customer, registered, is not taken for that row without the user's word: "Inscrire" on
// it asks first, never says "Client déjà inscrit", and his client identifier is never written
// there, neither by that road nor by the write he is owed. Nor is a customer kept without the
// record's GUID, as earlier releases kept them, taken for that row.
TEST_F(RegistrationFileNowTest, aCompanysRowIsNeverTakenForAPerson)
{
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpIdClient] = 'urssaf-durand' "
                                "WHERE [Id] = ?"),
                 {stored.Id});
    const QString copyPath = current->filePath(QStringLiteral("copie-entreprise.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(copyPath);
    copy->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = '', [ForeName] = '', "
                                 "[Civility] = '', [CompanyName] = 'SARL Nettoyage Pro' WHERE "
                                 "[Id] = ?"),
                  {durand});
    countCustomerWritesOf(*copy);
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(copyPath)));

    // His record by its keys, a company's now: the user is asked first, and says no.
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NO_FATAL_FAILURE(sayItIsAnotherCustomer(QStringLiteral("SARL Nettoyage Pro")));
    click(button(list, ModalDialogActionResults::close));
    settle();
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(customerWritesOf(*copy), 0);

    // His write owed, kept with the record's GUID and name, then as an earlier release kept it.
    AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                 &OwedAccountingWrites::writeAll};
    const struct
    {
        const char *what;
        const char *identity;
    } kept[] = {
        {"kept with its record's GUID", "[AtpAccountingWriteOwed] = '2026-06-01 09:00:00.000'"},
        {"kept as an earlier release",
         "[AtpAccountingWriteOwed] = '2026-06-01 09:00:00.000', [AtpAccountingKey] = NULL, "
         "[AtpAccountingCode] = NULL, [AtpAccountingName] = NULL"},
    };
    for (const auto &k : kept) {
        SCOPED_TRACE(k.what);
        own->execute(QStringLiteral("UPDATE [CUSTOMER] SET ") + QLatin1String(k.identity) +
                         QStringLiteral(" WHERE [Id] = ?"),
                     {stored.Id});
        WritesAwaitingTheirFile::forgetAll();
        for (int run = 0; run < 2; ++run) {
            AccountingLinkKeeper::shared().reset();
            AccountingLinkKeeper::shared().tick();
            ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
        }
        EXPECT_EQ(customerWritesOf(*copy), 0);
        EXPECT_TRUE(CustomerUtils::getAsync({.id = stored.Id}).AtpAccountingWriteOwed.has_value());
    }
}

// "Inscrire" refused because the accounting program held the file: the next press opens the
// form with what was typed, not with the stored values, until the form is cancelled.
TEST_F(RegistrationFileNowTest, aRefusedRegistrationKeepsWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(ownProvidersFile());
    const QString typed = QStringLiteral("0699887766");
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->textField(QStringLiteral("phone"))->editor()->text(), typed);
    type(form->textField(QStringLiteral("phone")), typed);
    {
        const AccountingFileLock held(accounting->path());
        pressOk();
        ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
        ASSERT_NE(refused, nullptr) << "told instead: " << topMessageTitle().toStdString();
        answer(refused, ModalDialogActionResults::close);
    }
    EXPECT_EQ(posts(), 0);

    pressRegistrationPart(list, durand, 0);
    form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->textField(QStringLiteral("phone"))->editor()->text(), typed);
    click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
    settle();

    pressRegistrationPart(list, durand, 0);
    form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->textField(QStringLiteral("phone"))->editor()->text(), stored.Phone)
        << "the stored values once the form was cancelled";
    click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
    settle();
}
