// A registration goes to the accounting customer it was made for, never onto another company's
// customer that has the same Id in a file linked meanwhile, and a local customer is that
// accounting customer's only while the linked file holds that very record.

#include "tests/screens/customer/RegistrationRoadTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/AccountingKeysAdoption.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/customer/list/CustomersListController.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

// Every UPDATE of a customer of `file` is counted in a table of its own.
void countOwnFileCustomerWrites(AccountingDbBuilder &file)
{
    file.execute(QStringLiteral("CREATE TABLE [QVO_TEST_WRITES] ([Id] INTEGER)"));
    file.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_CUSTOMER] AFTER UPDATE ON [CUSTOMER] "
                                "BEGIN INSERT INTO [QVO_TEST_WRITES] VALUES (NEW.[Id]); END"));
}

qint64 ownFileCustomerWrites(AccountingDbBuilder &file)
{
    return file.scalar(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]")).toLongLong();
}

} // namespace

class RegistrationOwnFileTest : public RegistrationRoadTest
{
protected:
    void TearDown() override
    {
        AccountingLinkKeeper::shared().owedWrites = {};
        AccountingLinkKeeper::shared().keysAdoption = nullptr;
        OwedAccountingWrites::waitingTold = nullptr;
        ZuInputDateDesktopPicker::setCalendarOpener({});
        RegistrationRoadTest::TearDown();
    }

    // Another company's file whose customer of Durand's Id is Leroy Anne, not registered, with
    // a home-service sale; every UPDATE of its customers counted. Its path.
    QString anotherCompanysFile()
    {
        const QString otherPath = current->filePath(QStringLiteral("societe-b.db"));
        other = std::make_unique<AccountingDbBuilder>(otherPath);
        const qint64 cleaning = other->addItem().reference(QStringLiteral("MENAGE")).insert();
        const qint64 inserted =
            other->addCustomer()
                .code(QStringLiteral("B-017"))
                .person(QStringLiteral("Madame"), QStringLiteral("Leroy"), QStringLiteral("Anne"))
                .insert();
        other->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Id] = ?, [Address1] = '3 rue de la "
                                      "Gare', [PostCode] = '75011', [Phone1] = '06 98 76 54 32' "
                                      "WHERE [Id] = ?"),
                       {durand, inserted});
        other->addLine(other->addInvoice().customer(durand).insert()).item(cleaning).insert();
        countOwnFileCustomerWrites(*other);
        return otherPath;
    }
    // Completes the prefilled form with what the accounting program does not know.
    void completePrefill(CustomerEditCustomForm *form)
    {
        ZuInputDateDesktopPicker::setCalendarOpener(
            [](QWidget *, QDateTime, YearPeriods period) -> QCoro::Task<DateCalendarPickerReturn> {
                co_return DateCalendarPickerReturn{ModalDialogActionResults::ok, period,
                                                   QDateTime(QDate(1975, 9, 3), QTime(0, 0))};
            });
        tap(form->dateOfBirthField()->calendarButton());
        InputCityPicker *birth = form->cityOfBirthField();
        birth->postcodeBox()->setFocus();
        QTest::keyClicks(birth->postcodeBox(), "69001");
        settle();
        type(form->textField("email"), "anne.leroy@example.fr");
        type(form->textField("bankholder"), "Madame Anne Leroy");
        type(form->textField("bankiban"), "FR7630006000011234567890189");
        type(form->textField("bankbic"), "BNPAFRPPXXX");
    }
    // The keeper makes the owed writes, as the shell wires it; what it tells lands in `told`.
    void keepOwedWrites()
    {
        WritesAwaitingTheirFile::forgetAll();
        AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                     &OwedAccountingWrites::writeAll};
        OwedAccountingWrites::waitingTold =
            [this](const QList<OwedAccountingWrites::WaitingWrite> &waiting) {
                told.insert(told.end(), waiting.begin(), waiting.end());
            };
    }
    // Durand registered as "urssaf-durand", here and in his own file.
    void durandRegistered()
    {
        own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpIdClient] = 'urssaf-durand' "
                                    "WHERE [Id] = ?"),
                     {stored.Id});
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 1, "
                                           "[UrssafApiIdClient] = 'urssaf-durand' WHERE [Id] = ?"),
                            {durand});
    }
    static void keeperRun()
    {
        for (int run = 0; run < 2; ++run) {
            AccountingLinkKeeper::shared().reset();
            AccountingLinkKeeper::shared().tick();
            ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
        }
    }

    std::unique_ptr<AccountingDbBuilder> other;
    std::vector<OwedAccountingWrites::WaitingWrite> told;
};

// The link changes to another company's file while URSSAF's answer is on its way; that file's
// customer of Durand's Id (listed, with its home-service sale) is another one: nothing is
// written onto it, the write stays owed and is made onto Durand once his file is back.
TEST_F(RegistrationOwnFileTest, anOwedRegistrationGoesOntoItsOwnCustomerOnly)
{
    WritesAwaitingTheirFile::forgetAll();
    ApiAccess.transferTimeout = std::chrono::seconds(120);
    AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                 &OwedAccountingWrites::writeAll};
    countOwnFileCustomerWrites(*accounting);
    const QString otherPath = current->filePath(QStringLiteral("societe-b.db"));
    AccountingDbBuilder other(otherPath);
    const qint64 cleaning = other.addItem().reference(QStringLiteral("MENAGE")).insert();
    const qint64 inserted =
        other.addCustomer()
            .code(QStringLiteral("B-017"))
            .person(QStringLiteral("Madame"), QStringLiteral("Leroy"), QStringLiteral("Anne"))
            .insert();
    other.execute(QStringLiteral("UPDATE [CUSTOMER] SET [Id] = ? WHERE [Id] = ?"),
                  {durand, inserted});
    other.addLine(other.addInvoice().customer(durand).insert()).item(cleaning).insert();
    countOwnFileCustomerWrites(other);
    const QStringList leroy = other.rowSnapshot(QStringLiteral("CUSTOMER"), durand);

    server->holdAnswers(UrssafTestServer::Endpoint::customer);
    server->enqueue(UrssafTestServer::Endpoint::customer, durandAccepted());
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ASSERT_TRUE(waitFor(
        [&] { return server->requests(UrssafTestServer::Endpoint::customer).size() == 1; }));
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    server->releaseAnswers(UrssafTestServer::Endpoint::customer);

    ZuDialogButtons *told = message(CustomerRegistration::incompleteTitle());
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(
        told->messageText()->text().contains(CustomerRegistration::waitingForItsFileText()));
    answer(told, ModalDialogActionResults::close);
    EXPECT_EQ(other.rowSnapshot(QStringLiteral("CUSTOMER"), durand), leroy);
    EXPECT_EQ(ownFileCustomerWrites(other), 0);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
    EXPECT_TRUE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());

    // Durand's file linked again: the keeper's next run writes it there, once.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    for (int run = 0; run < 2; ++run) {
        AccountingLinkKeeper::shared().reset();
        AccountingLinkKeeper::shared().tick();
        ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
    }
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
    EXPECT_FALSE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 1);
    EXPECT_EQ(ownFileCustomerWrites(other), 0);
}

// "Inscrire" on another company's customer of the Id of Durand, registered here: the form is
// that person's, the body posted is hers, her own local customer is made, and Durand's stays
// as it was, his again once his file is linked.
TEST_F(RegistrationOwnFileTest, registeringAnotherCompanysCustomerNeverTouchesTheLocalOneOfItsId)
{
    durandRegistered();
    const CustomerModel durandBefore = CustomerUtils::getAsync({.id = stored.Id});
    countOwnFileCustomerWrites(*accounting);
    const QString otherPath = anotherCompanysFile();
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));

    server->enqueue(UrssafTestServer::Endpoint::customer,
                    {.body = R"({"idClient":"urssaf-leroy"})"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->model().Id, -1) << "no local customer of hers";
    EXPECT_EQ(form->model().LastName, QStringLiteral("Leroy"));
    completePrefill(form);
    pressOk();
    ZuDialogButtons *done = message(QStringLiteral("Inscription effectuée\u00A0!!"));
    ASSERT_NE(done, nullptr) << form->model().toString().toStdString();
    answer(done, ModalDialogActionResults::close);

    const auto posted = server->requests(UrssafTestServer::Endpoint::customer);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted[0].body.contains("Leroy"));
    EXPECT_FALSE(posted[0].body.contains("Durand"));
    const CustomerModel durandAfter = CustomerUtils::getAsync({.id = stored.Id});
    EXPECT_EQ(durandAfter.toString(), durandBefore.toString());
    EXPECT_EQ(durandAfter.AtpIdClient, QStringLiteral("urssaf-durand"));
    EXPECT_EQ(localCustomerCount(), 2);
    EXPECT_TRUE(other->rowSnapshot(QStringLiteral("CUSTOMER"), durand)
                    .contains(QStringLiteral("UrssafApiIdClient=text:urssaf-leroy")));
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 0);

    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    EXPECT_EQ(CustomerUtils::ofAccountingCustomer(accountingCustomer(durand)).Id, stored.Id);
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
}

// A registration whose local customer is in doubt is not another company's customer's: with
// that company's file linked, its customer of the same Id is shown as not registered and
// registers without being asked about Durand's doubt.
TEST_F(RegistrationOwnFileTest, aDoubtIsShownOnlyOnItsOwnCustomer)
{
    ASSERT_TRUE(CustomerUtils::setUnconfirmedRegistrationDate(
        stored.Id, QDateTime(QDate(2026, 6, 1), QTime(9, 0))));
    const QString otherPath = anotherCompanysFile();
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    QuarvoComptaCustomerList *list = open();
    EXPECT_FALSE(list->controller().isUnconfirmed(durand));

    pressRegistrationPart(list, durand, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr) << "asked instead: " << topMessageTitle().toStdString();
    EXPECT_EQ(form->model().LastName, QStringLiteral("Leroy"));
}

// Durand registered, URSSAF's answer coming while his file is held: the write is owed.
// Renamed in his own file meanwhile, he is the same customer: the keeper writes it onto him,
// and nobody is told it waits for another file.
TEST_F(RegistrationOwnFileTest, anOwedRegistrationGoesOntoItsCustomerRenamedSince)
{
    keepOwedWrites();
    ApiAccess.transferTimeout = std::chrono::seconds(120);
    countOwnFileCustomerWrites(*accounting);
    server->holdAnswers(UrssafTestServer::Endpoint::customer);
    server->enqueue(UrssafTestServer::Endpoint::customer, durandAccepted());
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ASSERT_TRUE(waitFor(
        [&] { return server->requests(UrssafTestServer::Endpoint::customer).size() == 1; }));
    {
        AccountingFileLock busy(accounting->path());
        server->releaseAnswers(UrssafTestServer::Endpoint::customer);
        ZuDialogButtons *incomplete = message(CustomerRegistration::incompleteTitle());
        ASSERT_NE(incomplete, nullptr);
        answer(incomplete, ModalDialogActionResults::close);
    }
    ASSERT_TRUE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());

    // The open list reads Durand's row again on a worker once the lock is gone: the accounting
    // program's write waits for that read to end, as a busy handler would.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            try {
                accounting->execute(
                    QStringLiteral("UPDATE [CUSTOMER] SET [Name] = "
                                   "'Durand-Lefèvre', [Code] = 'C102' WHERE [Id] = ?"),
                    {durand});
                return true;
            } catch (const std::exception &) {
                return false;
            }
        },
        10000));
    const qint64 writesBefore = ownFileCustomerWrites(*accounting);
    keeperRun();
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
    EXPECT_FALSE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(ownFileCustomerWrites(*accounting), writesBefore + 1);
}

// A registration owed since an earlier release, kept without the accounting customer's GUID,
// Code and Name: another company's customer of its Id, of another name, is left alone and the
// user told once, by the name the registration's own messages use; the customer of its name
// gets it once his file is linked.
TEST_F(RegistrationOwnFileTest, anOlderOwedRegistrationGoesOnlyOntoTheCustomerOfItsName)
{
    keepOwedWrites();
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpIdClient] = 'urssaf-durand', "
                                "[AtpAccountingWriteOwed] = '2026-06-01 09:00:00.000' WHERE "
                                "[Id] = ?"),
                 {stored.Id});
    countOwnFileCustomerWrites(*accounting);
    const QString otherPath = anotherCompanysFile();
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));

    keeperRun();
    keeperRun();
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_EQ(told[0].kind, OwedAccountingWrites::WaitingWrite::Kind::registration);
    EXPECT_EQ(told[0].what, QStringLiteral("Durand Marie Anne"));
    EXPECT_EQ(ownFileCustomerWrites(*other), 0);
    EXPECT_TRUE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());

    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    keeperRun();
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
    EXPECT_FALSE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 1);
    EXPECT_EQ(ownFileCustomerWrites(*other), 0);
}

// A customer kept by an earlier release without the accounting record's GUID takes it at the
// keeper's first run on his own file (his URSSAF identifier agrees), never from another
// company's file: renamed since in his file, he is still that customer.
TEST_F(RegistrationOwnFileTest, aCustomerKeptWithoutItsGuidTakesItFromItsOwnFileOnly)
{
    AccountingLinkKeeper::shared().keysAdoption = &AccountingKeysAdoption::run;
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpAccountingKey] = NULL, "
                                "[AtpAccountingCode] = NULL, [AtpAccountingName] = NULL"));
    durandRegistered();
    // The provider of this data folder, and another one.
    setting::data->company.numnova = QStringLiteral("812345678");
    accounting->addCompany().registrationNo(QStringLiteral("SAP 812 345 678")).insert();
    const QString otherPath = anotherCompanysFile();
    other->addCompany().registrationNo(QStringLiteral("SAP 912 345 678")).insert();
    other->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Durand' WHERE [Id] = ?"),
                   {durand});
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    keeperRun();
    EXPECT_EQ(CustomerUtils::getAsync({.id = stored.Id}).AtpAccountingKey, QString());

    // A copy of his own file made for another provider, with his record in it: nothing either.
    const QString copyPath = current->filePath(QStringLiteral("copie.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    AccountingFileLink::open(copyPath)->execute(
        QStringLiteral("UPDATE [COMPANY] SET [SAP_RegistrationNo] = '912345678'"));
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(copyPath)));
    keeperRun();
    EXPECT_EQ(CustomerUtils::getAsync({.id = stored.Id}).AtpAccountingKey, QString());

    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    keeperRun();
    AccountingLinkKeeper::shared().keysAdoption = nullptr;
    const QString guid =
        accounting
            ->scalar(QStringLiteral("SELECT [IdKey] FROM [CUSTOMER] WHERE [Id] = ?"), {durand})
            .toString();
    EXPECT_EQ(CustomerUtils::getAsync({.id = stored.Id}).AtpAccountingKey, guid);

    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Lefèvre' WHERE [Id] = ?"),
                        {durand});
    QuarvoComptaCustomerList *list = open();
    pressRow(list, durand);
    list->actions(QStringLiteral("edit"), *list->dataSet().rowOfId(durand));
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->model().Id, stored.Id) << "his local customer, renamed in his file";
}

// The data folder serves the provider of the settings' numbers: another provider's accounting
// file is listed but none of its customers is registered, and nothing is written into it; a
// user who puts that provider's numbers in the settings (the folder now serves it) registers
// from it again.
TEST_F(RegistrationOwnFileTest, anotherProvidersFileIsNeverRegisteredFrom)
{
    setting::data->company.numnova = QStringLiteral("812345678");
    const QString otherPath = anotherCompanysFile();
    other->addCompany()
        .companyName(QStringLiteral("Aide Plus"))
        .registrationNo(QStringLiteral("SAP 912 345 678"))
        .insert();
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
    ASSERT_NE(refused, nullptr);
    const QString told = refused->messageText()->text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Ce fichier comptable est celui de Aide Plus (n° "
                                               "912 345 678)\u00A0; les paramètres sont ceux de "
                                               "l'entreprise (n° 812 345 678).")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("rien n'a été envoyé à l'Urssaf")));
    answer(refused, ModalDialogActionResults::close);
    EXPECT_TRUE(server->requests(UrssafTestServer::Endpoint::customer).isEmpty());
    EXPECT_EQ(ownFileCustomerWrites(*other), 0);
    EXPECT_EQ(localCustomerCount(), 1);

    setting::data->company.numnova = QStringLiteral("912 345 678");
    pressRegistrationPart(list, durand, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr) << "told instead: " << topMessageTitle().toStdString();
    EXPECT_EQ(form->model().LastName, QStringLiteral("Leroy"));
}

// "Inscrire" on an accounting customer whose local customer URSSAF holds already (its file
// lacks the mark: a copy made before it, an older file) posts nothing: the same person's row
// gets the identifier; another person under the same record is asked about, and left alone.
TEST_F(RegistrationOwnFileTest, aCustomerRegisteredAlreadyIsNeverPostedTwice)
{
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpIdClient] = 'urssaf-durand' "
                                "WHERE [Id] = ?"),
                 {stored.Id});
    // Registered with all her first names.
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [ForeName] = 'Marie' WHERE [Id] = ?"),
                        {durand});
    // A copy of her file whose row of her record now names another person; each file counts
    // its writes.
    countOwnFileCustomerWrites(*accounting);
    const QString copyPath = current->filePath(QStringLiteral("copie.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(copyPath);
    copy->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', [ForeName] = 'Anne' "
                                 "WHERE [Id] = ?"),
                  {durand});
    const auto copyWrites = [&copy] {
        return copy->query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]"))
            .value(0)
            .valueAt(0)
            .toLongLong();
    };
    const qint64 writtenBefore = copyWrites();

    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(copyPath)));
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    // Her record by its keys, under another person's names: the user is asked, and says no.
    ASSERT_NO_FATAL_FAILURE(sayItIsAnotherCustomer(QStringLiteral("Leroy Anne")));
    EXPECT_EQ(copyWrites(), writtenBefore);
    click(button(list, ModalDialogActionResults::close));
    settle();

    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    list = open();
    pressRegistrationPart(list, durand, 0);
    ZuDialogButtons *already = message(CustomerRegistration::alreadyRegisteredTitle());
    ASSERT_NE(already, nullptr) << "told instead: " << topMessageTitle().toStdString();
    EXPECT_TRUE(already->messageText()->text().contains(
        QStringLiteral("référence a été reportée dans le fichier de Quarvo Compta")))
        << already->messageText()->text().toStdString();
    answer(already, ModalDialogActionResults::close);
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 1);
    EXPECT_TRUE(server->requests(UrssafTestServer::Endpoint::customer).isEmpty());
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
}

// A customer the accounting program keeps as a company (its CompanyName alone), the person's
// names typed in the registration form: its row takes URSSAF's identifier, the list reads it
// registered, and its next press never calls it another person.
TEST_F(RegistrationOwnFileTest, aCompanyRowRegisteredFromIsThatCustomersRow)
{
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = '', [ForeName] = '', "
                                       "[CompanyName] = 'Boulangerie Bernard SARL', [Address1] = "
                                       "'3 rue de la Gare', [PostCode] = '75011', [Phone1] = "
                                       "'06 98 76 54 32' WHERE [Id] = ?"),
                        {bernard});
    server->enqueue(UrssafTestServer::Endpoint::customer,
                    {.body = R"({"idClient":"urssaf-bernard"})"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, bernard, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr) << "told instead: " << topMessageTitle().toStdString();
    type(form->textField(QStringLiteral("lastname")), QStringLiteral("Bernard"));
    type(form->textField(QStringLiteral("usename")), QStringLiteral("Bernard"));
    type(form->textField(QStringLiteral("firstname")), QStringLiteral("Alice"));
    completePrefill(form);
    pressOk();
    ZuDialogButtons *done = message(CustomerRegistration::successTitle());
    ASSERT_NE(done, nullptr) << topMessageText().toStdString();
    answer(done, ModalDialogActionResults::close);

    EXPECT_TRUE(accountingSnapshot(bernard).contains(
        QStringLiteral("UrssafApiIdClient=text:urssaf-bernard")));
    EXPECT_FALSE(localCustomerOf(bernard).AtpAccountingWriteOwed.has_value());
    ASSERT_NE(list->dataSet().rowOfId(bernard), nullptr);
    EXPECT_TRUE(list->dataSet().rowOfId(bernard)->UrssafApiRegistration) << "read registered";

    // "Réinscrire" from its row's menu: the same customer, its form opens with what it was
    // registered with.
    list->actions(QStringLiteral("registration"), *list->dataSet().rowOfId(bernard));
    form = customerDialog();
    ASSERT_NE(form, nullptr) << "told instead: " << topMessageTitle().toStdString();
    EXPECT_EQ(form->model().LastName, QStringLiteral("Bernard"));
    EXPECT_EQ(form->model().AtpIdClient, QStringLiteral("urssaf-bernard"));
    click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
    settle();
}

// Another person put in the row of a customer it keeps its keys (the provider reused the
// record): "Inscrire" asks first whether it is the same customer; "Non" posts and writes
// nothing, "Oui" keeps the row's names for that customer and goes on.
TEST_F(RegistrationOwnFileTest, inscrireAsksAboutARowWhoseNamesShareNothing)
{
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', [ForeName] = "
                                       "'Anne' WHERE [Id] = ?"),
                        {durand});
    countOwnFileCustomerWrites(*accounting);
    QuarvoComptaCustomerList *list = open();

    pressRegistrationPart(list, durand, 0);
    ASSERT_NO_FATAL_FAILURE(sayItIsAnotherCustomer(QStringLiteral("Leroy Anne")));
    EXPECT_EQ(topBody<CustomerEditCustomForm>(), nullptr) << "no form";
    EXPECT_EQ(localCustomerOf(durand).AtpAccountingName, stored.AtpAccountingName);

    pressRegistrationPart(list, durand, 0);
    ZuDialogButtons *question = message(CustomerRegistration::questionTitle());
    ASSERT_NE(question, nullptr);
    answer(question, ModalDialogActionResults::yes);
    ASSERT_NE(customerDialog(), nullptr);
    click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
    settle();
    EXPECT_EQ(localCustomerOf(durand).AtpAccountingName, QStringLiteral("Leroy"));
    EXPECT_EQ(server->requests(UrssafTestServer::Endpoint::customer).size(), 0);
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 0);

    // Answered: asked no more.
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr) << "told instead: " << topMessageTitle().toStdString();
    click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
    settle();
}
