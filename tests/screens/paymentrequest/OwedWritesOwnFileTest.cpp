// What the provider's own accounting file is owed waits for that file: a copy of it started
// as another company, linked and then named in the settings, never takes a mark or a client
// identifier, even once the copy is written by its program; the debts are kept and written
// into the provider's file once it is linked again.

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QFile>
#include <QTest>

class OwedWritesOwnFileTest : public RequestMarkFileTest
{
protected:
    // The settings dialog stores into the attribute store.
    void prepareOwnDatabase() override { StoreSchema::createMissingTables(*own); }
    // "Paramètres", the NOVA number replaced by `nova` as typed, then "Ok" (and "Oui": the
    // credentials stored are the new provider's).
    void typeNovaInTheSettings(const QString &nova)
    {
        FakeFileDialogService fileDialogs;
        ScreenDialog<SettingCustomForm> dialog = openSettingDialog(&mainWindow(), &fileDialogs);
        settle();
        activateTopRoute();
        ASSERT_NE(dialog.form, nullptr);
        FieldLineEdit *field = dialog.form->novaField()->editor();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, nova);
        click(dialog.form->buttons()->row()->button(ModalDialogActionResults::ok));
        // Another provider's number: the credentials stored are said to be that provider's.
        const QString credentials = QStringLiteral("Identifiants Urssaf");
        ASSERT_TRUE(waitFor([&] { return !dialog.isOpen() || topMessageTitle() == credentials; }));
        if (dialog.isOpen())
            answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(waitFor([&] { return !dialog.isOpen(); }));
        settle();
    }
    // Closes whatever the keeper's run told (the writes that wait for their file), shown once
    // the run has settled.
    void closeWhatWasTold()
    {
        settle();
        while (topMessage() != nullptr)
            answer(ModalDialogActionResults::close);
    }
    // The provider's file, naming its company as the settings do, owed Martin's invoice mark
    // (URSSAF accepted the request while the accounting program held the file) and his
    // registration (his row not marked yet; his local customer keeps the record's identity).
    void bothOwed()
    {
        accounting->addCompany()
            .companyName(QStringLiteral("Services Martin"))
            .registrationNo(QStringLiteral("123456789"))
            .insert();
        ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
        ASSERT_TRUE(owed());
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 0, "
                                           "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                            {martin.accountingId});
        QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
        ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
        CustomerModel local = martin.local;
        local.takeAccountingIdentity(customers.rows()[0]);
        CustomerUtils::keepAccountingIdentity(local.Id, local);
        CustomerUtils::setAccountingWriteOwed(local.Id, QDateTime::currentDateTime());
    }
    bool customerOwed()
    {
        return CustomerUtils::getAsync({.id = martin.local.Id}).AtpAccountingWriteOwed.has_value();
    }
    static qint64 writesInto(SqliteConnection &file)
    {
        return file.query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]"))
            .value(0)
            .valueAt(0)
            .toLongLong();
    }
};

TEST_F(OwedWritesOwnFileTest, debtsWaitForTheProvidersFileWhateverTheSettingsSay)
{
    ASSERT_NO_FATAL_FAILURE(bothOwed());

    // A copy of the provider's file started as another company: its record of Martin now
    // Petit Luc's, the invoice renumbered, the GUIDs kept.
    const QString copyPath = current->filePath(QStringLiteral("nouvelle-societe.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(copyPath);
    copy->execute(QStringLiteral("UPDATE [COMPANY] SET [CompanyName] = 'Nouvelle Société', "
                                 "[SAP_RegistrationNo] = '987654321'"));
    copy->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Petit', [ForeName] = 'Luc' "
                                 "WHERE [Id] = ?"),
                  {martin.accountingId});
    copy->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = 'NS-0001' WHERE "
                                 "[Id] = ?"),
                  {invoice});
    copy->execute(QStringLiteral("DELETE FROM [QVO_TEST_WRITES]"));
    const QStringList petitBefore = [&] {
        QStringList values;
        for (const RowMap &row :
             copy->query(QStringLiteral("SELECT [UrssafApiIdClient] FROM [CUSTOMER] WHERE [Id] = "
                                        "?"),
                         {martin.accountingId}))
            values.append(row.valueAt(0).toString());
        return values;
    }();

    link(copyPath);
    keeperTick();
    closeWhatWasTold();
    // That company's numbers typed in the settings: the copy is now the folder's provider's
    // file, and is written by its program.
    ASSERT_NO_FATAL_FAILURE(typeNovaInTheSettings(QStringLiteral("987654321")));
    ASSERT_EQ(QString(setting::data->company.numnova).remove(u' '), QStringLiteral("987654321"));
    keeperTick();
    closeWhatWasTold();
    copy->execute(QStringLiteral("UPDATE [COMPANY] SET [Phone1] = '01 02 03 04 05'"));
    copy->execute(QStringLiteral("DELETE FROM [QVO_TEST_WRITES]"));
    keeperTick();
    closeWhatWasTold();

    EXPECT_EQ(writesInto(*copy), 0) << "nothing written into the copy";
    EXPECT_TRUE(owed());
    EXPECT_TRUE(customerOwed());

    // The provider's numbers back, its file linked again: both are written there, once.
    ASSERT_NO_FATAL_FAILURE(typeNovaInTheSettings(QStringLiteral("123456789")));
    link(accounting->path());
    keeperTick();
    closeWhatWasTold();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_FALSE(customerOwed());
    EXPECT_TRUE(invoiceSnapshot(invoice).contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")));
    EXPECT_EQ(accounting
                  ->scalar(QStringLiteral("SELECT [UrssafApiIdClient] FROM [CUSTOMER] WHERE [Id] "
                                          "= ?"),
                           {martin.accountingId})
                  .toString(),
              QStringLiteral("urssaf-martin"));
    QStringList petitAfter;
    for (const RowMap &row :
         copy->query(QStringLiteral("SELECT [UrssafApiIdClient] FROM [CUSTOMER] WHERE [Id] = ?"),
                     {martin.accountingId}))
        petitAfter.append(row.valueAt(0).toString());
    EXPECT_EQ(petitAfter, petitBefore);
}

namespace {

// A mark and a registration owed to Martin's row (bothOwed).
class OwedWritesRenamedTest : public OwedWritesOwnFileTest
{
protected:
    void SetUp() override
    {
        OwedWritesOwnFileTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(bothOwed());
    }
    void renameRow(const QString &name, const QString &foreName)
    {
        accounting->execute(
            QStringLiteral("UPDATE [CUSTOMER] SET [Name] = ?, [ForeName] = ? WHERE [Id] = ?"),
            {name, foreName, martin.accountingId});
    }
    static bool saysNotInTheFile(const QStringList &told)
    {
        return told.join(u'\n').contains(QStringLiteral("n'est pas dans le fichier")) ||
               told.join(u'\n').contains(QStringLiteral("n'a pas été trouvé"));
    }
};

} // namespace

// The provider corrects the customer's name (a married name) while both writes are owed: the
// keeper writes them onto its row, and nothing says the row is missing.
TEST_F(OwedWritesRenamedTest, owedWritesLandOnTheCorrectedCustomer)
{
    renameRow(QStringLiteral("Durand"), QStringLiteral("Zoé"));

    const QStringList told = toldByTheKeeper();
    EXPECT_FALSE(saysNotInTheFile(told)) << told.join(u'\n').toStdString();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_FALSE(customerOwed());
    EXPECT_EQ(rowClientId(), QStringLiteral("urssaf-martin"));
}

// Another person put in the row keeps its keys: the keeper never decides alone; the debts wait,
// and the user is told why and where to answer, never that the row is missing.
TEST_F(OwedWritesRenamedTest, anotherPersonInTheRowKeepsTheDebtsAndTellsWhy)
{
    renameRow(QStringLiteral("Petit"), QStringLiteral("Luc"));

    const QStringList told = toldByTheKeeper();
    EXPECT_FALSE(saysNotInTheFile(told)) << told.join(u'\n').toStdString();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("Petit Luc")));
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("«\u00A0Inscrire\u00A0»")));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(owed());
    EXPECT_TRUE(customerOwed());
    EXPECT_EQ(rowClientId(), QString());

    // Told once: the next runs write nothing and say nothing more.
    EXPECT_TRUE(toldByTheKeeper().isEmpty());
    EXPECT_TRUE(owed());
}
