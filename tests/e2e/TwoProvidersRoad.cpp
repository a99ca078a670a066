// One data folder serving one provider, then another one, through the real window: two
// providers' accounting files that number their records alike, and a third company's. Another
// provider's file is shown but never registered from nor written into; each local customer
// keeps its own accounting identity through every backup and restore, whichever file is linked.

#include "tests/e2e/WholeRoad.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/common/ProviderNotice.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/e2e/AccountingRows.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QFile>
#include <QPointer>
#include <QTest>

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

namespace {

// A provider's accounting file: its company, a home-service item, one customer and an invoice
// of that customer; every file made so numbers its records alike.
struct ProviderFile
{
    const char *company;
    const char *registrationNo;
    const char *lastName;
    const char *firstName;
};

const ProviderFile providerA{"Services A", "SAP 111 111 111", "MARTIN", "Paul"};
const ProviderFile providerB{"Aide Plus", "SAP 222 222 222", "LEROY", "Anne"};
const ProviderFile companyC{"Tiers Services", "SAP 333 333 333", "DUPUIS", "Marc"};

// The customer's Id, the same in every file.
qint64 fillProviderFile(AccountingDbBuilder &db, const ProviderFile &file)
{
    AccountingDbBuilder::Transaction transaction(db);
    db.addUserFile().title(QString::fromUtf8(file.company)).insert();
    db.addCompany()
        .companyName(QString::fromUtf8(file.company))
        .registrationNo(QString::fromUtf8(file.registrationNo))
        .insert();
    const qint64 item = db.addItem()
                            .reference(QStringLiteral("MEN"))
                            .description(QStringLiteral("Ménage"))
                            .price(25)
                            .homeService(true)
                            .insert();
    const QString lastName = QString::fromUtf8(file.lastName);
    const QString firstName = QString::fromUtf8(file.firstName);
    const qint64 customer =
        db.addCustomer()
            .code(QStringLiteral("CL001"))
            .person(QStringLiteral("Mme"), lastName, firstName)
            .address(QStringLiteral("14 rue des Tanneurs"))
            .city(QStringLiteral("69002"), QStringLiteral("Lyon"), QStringLiteral("FRANCE"))
            .email(firstName.toLower() + u'.' + lastName.toLower() + QStringLiteral("@example.fr"))
            .set(QStringLiteral("Phone2"), QStringLiteral("06 12 34 56 01"))
            .insert();
    const qint64 invoice =
        db.addInvoice().customer(customer).date(QDate::currentDate().addDays(-10)).insert();
    db.addLine(invoice).item(item).price(25).quantity(2).insert();
    transaction.commit();
    return customer;
}

} // namespace

class TwoProvidersRoad : public WholeRoad
{
protected:
    // "Inscrire vos clients", then "Inscrire" in the row of the customer.
    QuarvoComptaCustomerList *pressRegister()
    {
        using namespace RoadDriver;
        EXPECT_TRUE(
            choose(app(), {QStringLiteral("Fonctions"), QStringLiteral("Inscrire vos clients")}));
        QuarvoComptaCustomerList *list = waitForBody<QuarvoComptaCustomerList>();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        EXPECT_TRUE(
            AppHarness::waitUntil([&] { return list->dataSet().indexOfId(customerId) >= 0; }));
        const QRectF button = list->grid()->partRect(list->dataSet().indexOfId(customerId), 3, 0);
        QTest::mouseClick(list->grid(), Qt::LeftButton, {}, button.center().toPoint());
        return list;
    }
    static void closeList(QuarvoComptaCustomerList *list)
    {
        RoadDriver::click(list->buttons()->row()->button(R::close));
        ASSERT_TRUE(RoadDriver::noDialog());
    }

    // The linked file's customer registered from its row, URSSAF answering `idClient`.
    void registerCustomer(const QString &idClient, const QString &lastName)
    {
        using namespace RoadDriver;
        harness->server().enqueue(
            Endpoint::customer,
            {.body = QByteArray(R"({"idClient":")") + idClient.toUtf8() + QByteArray(R"("})")});
        const qsizetype posted = harness->server().requests(Endpoint::customer).size();
        QuarvoComptaCustomerList *list = pressRegister();
        ASSERT_NE(list, nullptr);
        CustomerEditCustomForm *form = waitForBody<CustomerEditCustomForm>();
        ASSERT_NE(form, nullptr) << "told instead: " << topMessageTitle().toStdString();
        EXPECT_EQ(form->textField(QStringLiteral("lastname"))->value(), lastName);
        ASSERT_NO_FATAL_FAILURE(typeDate(form->dateOfBirthField(), QDate(1960, 4, 12)));
        InputCityPicker *birthPlace = form->cityOfBirthField();
        birthPlace->postcodeBox()->setFocus();
        QTest::keyClicks(birthPlace->postcodeBox(), QStringLiteral("69001"));
        ASSERT_TRUE(AppHarness::waitUntil(
            [&] { return form->model().CityOfBirth == QStringLiteral("Lyon"); }));
        QTest::keyClick(birthPlace->postcodeBox(), Qt::Key_Escape);
        typeInto(form->textField(QStringLiteral("bankholder")), lastName);
        typeInto(form->textField(QStringLiteral("bankiban")),
                 QStringLiteral("FR7630006000011234567890189"));
        typeInto(form->textField(QStringLiteral("bankbic")), QStringLiteral("BNPAFRPPXXX"));
        click(topFrame()->buttonsRow()->button(R::ok));
        ZuDialogButtons *done = message(CustomerRegistration::successTitle());
        ASSERT_NE(done, nullptr) << topMessageTitle().toStdString();
        ASSERT_TRUE(answer(done, R::close));
        const QList<UrssafTestServer::Request> calls =
            harness->server().requests(Endpoint::customer);
        ASSERT_EQ(calls.size(), posted + 1);
        EXPECT_TRUE(calls.last().body.contains(lastName.toUtf8()));
        closeList(list);
    }

    // "Paramètres": `path` chosen as the accounting file (another provider's told over the
    // dialog), the NOVA number typed when given, then "Ok" (the stored credentials said to be
    // those of the numbers typed, or copied from the file meanwhile).
    void linkFromTheSettings(const QString &path, bool anotherProvider, const QString &nova = {})
    {
        using namespace RoadDriver;
        ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Paramètres")}));
        SettingCustomForm *form = waitForBody<SettingCustomForm>();
        ASSERT_NE(form, nullptr);
        harness->fileDialogs().choices = {path};
        click(form->databasePicker()->button());
        ASSERT_TRUE(AppHarness::waitUntil(
            [&] { return QuarvoCompta::connected && QuarvoCompta::dbPath == path; }));
        if (anotherProvider) {
            ZuDialogButtons *told = message(ProviderNotice::title());
            ASSERT_NE(told, nullptr) << topMessageTitle().toStdString();
            lastNotice = told->messageText()->text();
            ASSERT_TRUE(answer(told, R::close));
            // The settings dialog active again, as the platform makes it.
            ASSERT_TRUE(activateTopDialog());
        }
        if (!nova.isEmpty())
            typeInto(form->novaField(), nova);
        click(form->buttons()->row()->button(R::ok));
        // Numbers the stored credentials were not confirmed for: asked whether they are the
        // same provider's (the stand-in takes them for both).
        const QPointer<SettingCustomForm> open(form);
        ASSERT_TRUE(
            AppHarness::waitUntil([&] { return !open || topMessageTitle() == credentialsTitle; }));
        if (!nova.isEmpty()) {
            ASSERT_EQ(topMessageTitle(), credentialsTitle);
        }
        if (topMessageTitle() == credentialsTitle) {
            ASSERT_TRUE(answer(message(credentialsTitle), R::yes));
        }
        if (open) {
            ASSERT_TRUE(closed(open));
        }
    }

    // The numbers copied from the file linked, which the credentials no longer served (the
    // data deleted): asked about over the window unless the settings' "Ok" asked, and said to
    // be the same provider's.
    void confirmTheCopiedNumbers()
    {
        using namespace RoadDriver;
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            return SettingCredentialsData::servesNumbersInForce() ||
                   topMessageTitle() == credentialsTitle;
        }));
        if (topMessageTitle() == credentialsTitle) {
            ASSERT_TRUE(answer(message(credentialsTitle), R::yes));
        }
        EXPECT_TRUE(
            AppHarness::waitUntil([] { return SettingCredentialsData::servesNumbersInForce(); }));
    }

    // "Outils" > "Sauvegarder les données" into `name`; its path.
    QString backUp(const QString &name)
    {
        using namespace RoadDriver;
        const QString path = harness->folder() + u'/' + name;
        harness->fileDialogs().choices = {path};
        EXPECT_TRUE(choose(app(), {QStringLiteral("Outils"), QStringLiteral("Base de données"),
                                   QStringLiteral("Sauvegarder les données")}));
        ZuDialogButtons *confirm = message(QStringLiteral("Créer une sauvegarde"));
        EXPECT_NE(confirm, nullptr);
        if (confirm)
            answer(confirm, R::yes);
        ZuDialogButtons *done = message(QStringLiteral("Sauvegarde terminée"));
        EXPECT_NE(done, nullptr) << topMessageTitle().toStdString();
        if (done)
            answer(done, R::close);
        return path;
    }

    // The restore's hidden entry, opened through the shell's screen table as it would be.
    void restore(const QString &path)
    {
        using namespace RoadDriver;
        harness->fileDialogs().choices = {path};
        QCoro::Task<void> restoring = ScreenActions::open(ScreenAction::databaseRestore, &window());
        ZuDialogButtons *ask = message(QStringLiteral("Restaurer une sauvegarde"));
        ASSERT_NE(ask, nullptr) << topMessageTitle().toStdString();
        ASSERT_TRUE(answer(ask, R::yes));
        ZuDialogButtons *restored = message(QStringLiteral("Restauration terminée"));
        ASSERT_NE(restored, nullptr) << topMessageTitle().toStdString();
        ASSERT_TRUE(answer(restored, R::close));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return restoring.isReady(); }));
    }

    // "Supprimer toutes les données", its four taps.
    void deleteAllData()
    {
        using namespace RoadDriver;
        QCoro::Task<void> deleting = ScreenActions::open(ScreenAction::databaseDelete, &window());
        ZuDialogButtons *confirm = message(QStringLiteral("Supprimer toutes les données"));
        ASSERT_NE(confirm, nullptr);
        for (int tap = 0; tap < 4 && RoadDriver::topBody<ZuDialogButtons>() == confirm; ++tap) {
            click(confirm->button(R::yes));
            QTest::qWait(50);
        }
        ZuDialogButtons *told = message(QStringLiteral("Suppression de toutes les données"));
        ASSERT_NE(told, nullptr) << topMessageTitle().toStdString();
        ASSERT_TRUE(answer(told, R::close));
        ASSERT_TRUE(AppHarness::waitUntil([&] { return deleting.isReady(); }));
        EXPECT_EQ(
            ownRow(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]")).value(u"n").toInt(), 0);
    }

    // Both customers, each with its own URSSAF client identifier and accounting identity.
    void expectBothCustomers()
    {
        const QList<RowMap> customers =
            ownRows(QStringLiteral("SELECT [LastName], [IdCustomerQVO], [AtpIdClient], "
                                   "[AtpAccountingKey], [AtpAccountingCode], [AtpAccountingName] "
                                   "FROM [CUSTOMER] WHERE [Deleted] = 0 ORDER BY [LastName]"));
        ASSERT_EQ(customers.size(), 2);
        const struct
        {
            const char *lastName;
            const char *idClient;
            QString key;
        } expected[] = {{"LEROY", "urssaf-leroy", keyB}, {"MARTIN", "urssaf-martin", keyA}};
        for (int at = 0; at < 2; ++at) {
            SCOPED_TRACE(expected[at].lastName);
            const RowMap &customer = customers[at];
            EXPECT_EQ(customer.value(u"LastName").toString(),
                      QString::fromUtf8(expected[at].lastName));
            EXPECT_EQ(customer.value(u"IdCustomerQVO").toLongLong(), customerId);
            EXPECT_EQ(customer.value(u"AtpIdClient").toString(),
                      QString::fromUtf8(expected[at].idClient));
            EXPECT_EQ(customer.value(u"AtpAccountingKey").toString(), expected[at].key);
            EXPECT_EQ(customer.value(u"AtpAccountingCode").toString(), QStringLiteral("CL001"));
            EXPECT_EQ(customer.value(u"AtpAccountingName").toString(),
                      QString::fromUtf8(expected[at].lastName));
        }
    }

    // "Ajouter" in the payment request list, the linked file's customer picked: its invoices
    // are offered (its local customer found, no new registration asked for).
    void addFindsTheCustomer()
    {
        using namespace RoadDriver;
        ASSERT_TRUE(choose(app(), {QStringLiteral("Fonctions"),
                                   QStringLiteral("Envoyer vos demandes de paiement")}));
        PaymentRequestList *list = nullptr;
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            list = topBody<PaymentRequestList>();
            return list && list->isLoaded();
        }));
        click(list->buttonBar()->itemWidgets().value(0));
        QuarvoComptaCustomerList *customers = waitForBody<QuarvoComptaCustomerList>();
        ASSERT_NE(customers, nullptr);
        ASSERT_TRUE(
            AppHarness::waitUntil([&] { return customers->dataSet().indexOfId(customerId) >= 0; }));
        QTest::mouseClick(customers->grid(), Qt::LeftButton, {},
                          customers->grid()
                              ->rowRect(customers->dataSet().indexOfId(customerId))
                              .center()
                              .toPoint());
        ASSERT_TRUE(AppHarness::waitUntil([&] { return customers->selectedId() == customerId; }));
        click(customers->buttons()->row()->button(R::ok));
        QuarvoComptaAccountingDocumentList *invoices =
            waitForBody<QuarvoComptaAccountingDocumentList>();
        ASSERT_NE(invoices, nullptr) << "told instead: " << topMessageTitle().toStdString();
        click(invoices->buttons()->row()->button(R::cancel));
        ASSERT_TRUE(closed(invoices));
        list = topBody<PaymentRequestList>();
        ASSERT_NE(list, nullptr);
        click(list->closeButton()->row()->button(R::close));
        ASSERT_TRUE(noDialog());
    }

    const QString credentialsTitle = QStringLiteral("Identifiants Urssaf");
    qint64 customerId = -1;
    QString keyA;
    QString keyB;
    QString lastNotice;
};

TEST_F(TwoProvidersRoad, oneDataFolderServesOneProviderAndEachBackupRestoresBoth)
{
    using namespace RoadDriver;
    AppHarness::Options options;
    options.credentials = true;
    options.accounting = [this](AccountingDbBuilder &db) {
        customerId = fillProviderFile(db, providerA);
    };
    newRun(std::move(options));
    const QString fileB = harness->folder() + QStringLiteral("/aide-plus.db");
    const QString fileC = harness->folder() + QStringLiteral("/tiers.db");
    {
        AccountingDbBuilder b(fileB);
        ASSERT_EQ(fillProviderFile(b, providerB), customerId) << "numbered alike";
        AccountingDbBuilder c(fileC);
        ASSERT_EQ(fillProviderFile(c, companyC), customerId);
    }
    const QString fileA = harness->accountingPath();
    const auto keyOf = [this](const QString &file) {
        return AccountingRows::valueOf(
                   AccountingRows::read(file, QStringLiteral("CUSTOMER"), customerId),
                   QStringLiteral("IdKey"))
            .mid(5);
    };
    keyA = keyOf(fileA);
    keyB = keyOf(fileB);
    harness->start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return AppFlags::appInitialized && AppFlags::homePageBuilt && QuarvoCompta::connected &&
               app().statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
    // The start-up took the provider's numbers from its file.
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("111111111"));

    // A's customer registered.
    ASSERT_NO_FATAL_FAILURE(
        registerCustomer(QStringLiteral("urssaf-martin"), QStringLiteral("MARTIN")));

    // B's file linked while the settings are A's: said at the link and on the home page, and
    // its customer of the same Id is not registered; nothing is written into it.
    const QStringList leroyBefore =
        AccountingRows::read(fileB, QStringLiteral("CUSTOMER"), customerId);
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileB, true));
    EXPECT_TRUE(lastNotice.startsWith(QStringLiteral(
        "Ce fichier comptable est celui de Aide Plus (n° 222 222 222)\u00A0; les paramètres sont "
        "ceux de Services A (n° 111 111 111).")))
        << lastNotice.toStdString();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return home()->providerNotice()->isVisible(); }));
    EXPECT_TRUE(home()->providerNotice()->text().startsWith(
        QStringLiteral("Ce fichier comptable est celui de Aide Plus")));
    shoot(QStringLiteral("providers-01-another-providers-file"));
    QuarvoComptaCustomerList *list = pressRegister();
    ASSERT_NE(list, nullptr);
    ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
    ASSERT_NE(refused, nullptr) << topMessageTitle().toStdString();
    EXPECT_TRUE(
        refused->messageText()->text().contains(QStringLiteral("rien n'a été envoyé à l'Urssaf")));
    shoot(QStringLiteral("providers-02-registration-refused"));
    ASSERT_TRUE(answer(refused, R::close));
    closeList(list);
    EXPECT_EQ(harness->server().requests(Endpoint::customer).size(), 1);
    EXPECT_EQ(AccountingRows::read(fileB, QStringLiteral("CUSTOMER"), customerId), leroyBefore);

    // B's number put in the settings, said to be the same provider's (numbers corrected): the
    // folder keeps its data and its customer of B's file is registered.
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileB, false, QStringLiteral("222222222")));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !home()->providerNotice()->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(
        registerCustomer(QStringLiteral("urssaf-leroy"), QStringLiteral("LEROY")));
    ASSERT_NO_FATAL_FAILURE(expectBothCustomers());

    // A backup with B linked, with A linked (another provider's now), with a third company's.
    const QString withB = backUp(QStringLiteral("avec-b.json"));
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileA, true));
    const QString withA = backUp(QStringLiteral("avec-a.json"));
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileC, true));
    const QString withC = backUp(QStringLiteral("avec-c.json"));
    ASSERT_NO_FATAL_FAILURE(expectBothCustomers());

    // Each restored onto the data, then after "Supprimer toutes les données", the third
    // company's file linked: both customers come back as they were.
    for (const QString &backup : {withB, withA, withC}) {
        SCOPED_TRACE(backup.toStdString());
        ASSERT_NO_FATAL_FAILURE(restore(backup));
        ASSERT_NO_FATAL_FAILURE(expectBothCustomers());
        ASSERT_NO_FATAL_FAILURE(deleteAllData());
        ASSERT_NO_FATAL_FAILURE(restore(backup));
        ASSERT_NO_FATAL_FAILURE(expectBothCustomers());
    }

    // Each provider's file linked, "Ajouter" finds its customer: no new registration. The
    // settings went with the deleted data: the first file linked gives its numbers again.
    EXPECT_EQ(setting::data->company.numnova, QString());
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileA, false));
    ASSERT_TRUE(AppHarness::waitUntil(
        [] { return setting::data->company.numnova == QStringLiteral("111111111"); }));
    ASSERT_NO_FATAL_FAILURE(confirmTheCopiedNumbers());
    ASSERT_NO_FATAL_FAILURE(addFindsTheCustomer());
    ASSERT_NO_FATAL_FAILURE(linkFromTheSettings(fileB, true, QStringLiteral("222222222")));
    ASSERT_NO_FATAL_FAILURE(addFindsTheCustomer());
    EXPECT_EQ(harness->server().requests(Endpoint::customer).size(), 2);

    // A backup of the previous release (its customer's key and link the accounting GUID, no
    // kept identity) restores, its link found again in the file that holds it.
    ASSERT_NO_FATAL_FAILURE(deleteAllData());
    const QString previousRelease = harness->folder() + QStringLiteral("/ancienne.json");
    QFile file(previousRelease);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral(
            "{\n\"backup\": {\"guid\":\"\",\"backupDate\":\"2026-01-05 10:00:00.000\","
            "\"appName\":\"Quarvo Urssaf - Avance Immédiate\",\"appAlias\":\"quarvo_desk\","
            "\"appVersion\":1.21,\"rows\":1,\"filename\":\"\",\"path\":\"\"}, \n"
            "\"customer\": [{\"IdKey\":\"%1\",\"IdCustomerQVO\":\"%1\",\"IdFile\":-1,"
            "\"AddDate\":\"2026-01-02 09:00:00.000\",\"ModDate\":\"2026-01-02 09:00:00.000\","
            "\"Deleted\":false,\"DeletedDate\":\"null\",\"Civility\":\"Madame\","
            "\"CivilityCode\":2,\"LastName\":\"LEROY\",\"UseName\":\"\","
            "\"FirstName\":\"Anne\",\"AtpIdClient\":\"urssaf-leroy\","
            "\"AtpRegistrationDate\":\"2026-01-02 09:00:00.000\",\"Comment\":\"\"}], \n"
            "\"paymentrequest\": [], \n\"paymentrequestdetail\": [], \n\"database\": []\n}")
            .arg(keyB)
            .toUtf8());
    file.close();
    ASSERT_NO_FATAL_FAILURE(restore(previousRelease));
    const RowMap leroy = ownRow(QStringLiteral("SELECT [IdCustomerQVO], [AtpIdClient] FROM "
                                               "[CUSTOMER] WHERE [LastName] = 'LEROY'"));
    EXPECT_EQ(leroy.value(u"IdCustomerQVO").toLongLong(), customerId);
    EXPECT_EQ(leroy.value(u"AtpIdClient").toString(), QStringLiteral("urssaf-leroy"));
    ASSERT_NO_FATAL_FAILURE(addFindsTheCustomer());
    expectNoWidgetTreeFault();
}
