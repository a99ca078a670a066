// A registered customer's record deleted and made again in the accounting program takes a new Id
// and a new GUID, and its invoices follow it. Where the new record holds the URSSAF client
// identifier this application wrote, and no other record holds it, it is that customer: sent
// once and marked, found by "Ajouter" and by the customer list, its owed marks written, and the
// local customer takes its Id and GUID. Without the identifier, or with a second record holding
// it, nothing is guessed, and the user is told why and what to do.

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/datas_listview/DatasListView.h"

namespace {

const QString recreatedKey = QStringLiteral("9e3b5a00-0000-4000-8000-00000000f0a1");
const QString refusedSendTitle = QStringLiteral("Envoi de la demande impossible");

class RequestCustomerRecreatedTest : public RequestMarkFileTest
{
protected:
    void SetUp() override
    {
        RequestMarkFileTest::SetUp();
        registerWindows({QStringLiteral("customer_list"), QStringLiteral("customer_edit")});
        // Martin's customer keeps his record's identity, as a registration does.
        QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
        ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
        CustomerModel local = martin.local;
        local.takeAccountingIdentity(customers.rows()[0]);
        CustomerUtils::keepAccountingIdentity(local.Id, local);
        kept = CustomerUtils::getAsync({.id = martin.local.Id});
    }

    enum class ClientId { kept, lost };
    // Martin's record made again by the accounting program under a new Id and GUID, with his
    // URSSAF client identifier or without it, his old record deleted or left beside it; his
    // invoices name the new record. Its Id.
    qint64 recreated(ClientId clientId, bool oldDeleted = true)
    {
        accounting->execute(QStringLiteral("CREATE TEMP TABLE [QVO_TEST_RECREATED] AS SELECT * "
                                           "FROM [CUSTOMER] WHERE [Id] = ?"),
                            {martin.accountingId});
        if (oldDeleted)
            accounting->execute(QStringLiteral("DELETE FROM [CUSTOMER] WHERE [Id] = ?"),
                                {martin.accountingId});
        accounting->execute(
            QStringLiteral("UPDATE [QVO_TEST_RECREATED] SET [Id] = NULL, [IdKey] = ?"),
            {recreatedKey});
        if (clientId == ClientId::lost)
            accounting->execute(
                QStringLiteral("UPDATE [QVO_TEST_RECREATED] SET [UrssafApiRegistration] = 0, "
                               "[UrssafApiIdClient] = '', [UrssafApiRegistrationDate] = NULL"));
        accounting->execute(
            QStringLiteral("INSERT INTO [CUSTOMER] SELECT * FROM [QVO_TEST_RECREATED]"));
        accounting->execute(QStringLiteral("DROP TABLE [QVO_TEST_RECREATED]"));
        const qint64 id =
            accounting->scalar(QStringLiteral("SELECT MAX([Id]) FROM [CUSTOMER]")).toLongLong();
        accounting->execute(
            QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_Ref] = ? WHERE [Id_Ref] = ?"),
            {id, martin.accountingId});
        return id;
    }
    void setNames(qint64 id, const QString &name, const QString &foreName)
    {
        accounting->execute(
            QStringLiteral("UPDATE [CUSTOMER] SET [Name] = ?, [ForeName] = ? WHERE [Id] = ?"),
            {name, foreName, id});
    }
    // "Envoyer" and "Oui", URSSAF accepting what is posted; the message that ends the road
    // (left open).
    QString sendConfirmed()
    {
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        return outcomeTitle();
    }
    qsizetype registrations() const
    {
        return server->requests(UrssafTestServer::Endpoint::customer).size();
    }
    CustomerModel local() { return CustomerUtils::getAsync({.id = martin.local.Id}); }
    // The local customer still knows Martin's old record.
    void expectKeptAsItWas()
    {
        const CustomerModel now = local();
        EXPECT_EQ(now.IdCustomerQVO, martin.accountingId);
        EXPECT_EQ(now.AtpAccountingKey, kept.AtpAccountingKey);
    }
    void expectFollowed(qint64 id)
    {
        const CustomerModel now = local();
        EXPECT_EQ(now.IdCustomerQVO, id);
        EXPECT_EQ(now.AtpAccountingKey, recreatedKey);
    }

    // The customer list, open and loaded (choosing a registered customer when `picking`).
    static QuarvoComptaCustomerList *customerList()
    {
        QuarvoComptaCustomerList *customers = nullptr;
        waitFor([&] {
            customers = topBody<QuarvoComptaCustomerList>();
            return customers != nullptr && customers->isLoaded();
        });
        return customers;
    }
    // "Ajouter", the accounting customer `id` chosen in the list of registered customers; the
    // invoice list it opens (null when told something instead).
    QuarvoComptaAccountingDocumentList *addFor(qint64 id)
    {
        PaymentRequestList::setRegisteredCustomerPicker(&pickRegisteredAccountingCustomer);
        tap(barButton(list, 0));
        QuarvoComptaCustomerList *customers = customerList();
        if (customers == nullptr)
            return nullptr;
        const int index = customers->dataSet().indexOfId(id);
        if (index < 0)
            return nullptr;
        clickAt(customers->grid(), customers->grid()->rowRect(index).center());
        click(customers->buttons()->row()->button(ModalDialogActionResults::ok));
        QuarvoComptaAccountingDocumentList *invoices = nullptr;
        waitFor([&] {
            invoices = topBody<QuarvoComptaAccountingDocumentList>();
            return (invoices != nullptr && invoices->isLoaded()) || topMessage() != nullptr;
        });
        return invoices;
    }

    CustomerModel kept;
};

} // namespace

// The new record holds Martin's URSSAF client identifier: "Envoyer" sends once and marks his
// invoice, nothing is registered again, and his customer takes the record's Id and GUID.
TEST_F(RequestCustomerRecreatedTest, aRecreatedRecordHoldingTheClientIdIsSentOnceAndMarked)
{
    const qint64 id = recreated(ClientId::kept);

    EXPECT_EQ(sendConfirmed(), markFileSentTitle) << topMessageText().toStdString();
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(topMessage(), nullptr) << "nothing more told: " << topMessageTitle().toStdString();
    EXPECT_EQ(registrations(), 0);
    expectFollowed(id);
}

// Made again under another person's names: asked about before anything is posted; "Oui" sends
// once, the customer taking the record's Id, GUID and names.
TEST_F(RequestCustomerRecreatedTest, aRecreatedRecordUnderAnotherPersonsNamesIsAskedAbout)
{
    const qint64 id = recreated(ClientId::kept);
    setNames(id, QStringLiteral("Martinez"), QStringLiteral("Anne"));

    ASSERT_EQ(sendConfirmed(), PaymentRequestSend::customerQuestionTitle())
        << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("Martinez Anne")));
    EXPECT_EQ(posts(), 0);
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), markFileSentTitle);
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_EQ(registrations(), 0);
    expectFollowed(id);
    EXPECT_EQ(local().AtpAccountingName, QStringLiteral("Martinez"));
}

// "Ajouter" on the new record, chosen in the list of registered customers, finds Martin's
// customer and offers his invoice not yet requested.
TEST_F(RequestCustomerRecreatedTest, addingForARecreatedRecordOffersItsCustomersInvoices)
{
    addInvoice(martin.accountingId, {{40, 1, 20}}, QDate(2026, 5, 20));
    const qint64 id = recreated(ClientId::kept);

    QuarvoComptaAccountingDocumentList *invoices = addFor(id);
    ASSERT_NE(invoices, nullptr) << "told instead: " << topMessageTitle().toStdString() << ": "
                                 << topMessageText().toStdString();
    EXPECT_EQ(invoices->dataSet().length(), 1);
    expectFollowed(id);
    click(invoices->buttons()->row()->button(ModalDialogActionResults::cancel));
    settle();
    EXPECT_EQ(registrations(), 0);
}

// The customer list shows the new record registered, and its eye opens Martin's own customer,
// not a new one made from the record.
TEST_F(RequestCustomerRecreatedTest, theCustomerListOpensTheRecreatedRecordsCustomer)
{
    const qint64 id = recreated(ClientId::kept);
    tasks.push_back(ShowQuarvoComptaCustomerListDialog(&mainWindow(), {}).then([](auto) {}));
    QuarvoComptaCustomerList *customers = customerList();
    ASSERT_NE(customers, nullptr);
    const int index = customers->dataSet().indexOfId(id);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(customers->dataSet().rows()[index].UrssafApiRegistration);

    // The eye of the registration cell.
    const QRectF eye = customers->grid()->partRect(index, 3, 2);
    ASSERT_FALSE(eye.isEmpty());
    clickAt(customers->grid(), eye.center());
    CustomerEditCustomForm *form = nullptr;
    ASSERT_TRUE(waitFor([&] { return (form = topBody<CustomerEditCustomForm>()) != nullptr; }));
    EXPECT_EQ(form->model().Id, martin.local.Id);
    EXPECT_EQ(form->model().AtpIdClient, QStringLiteral("urssaf-martin"));
    expectFollowed(id);
}

// His mark owed when his record is made again is written onto his invoice by the keeper, his
// owed registration is cleared (the new record holds it), and nothing is told.
TEST_F(RequestCustomerRecreatedTest, marksOwedToARecreatedRecordAreWrittenThere)
{
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    ASSERT_TRUE(owed());
    CustomerUtils::setAccountingWriteOwed(martin.local.Id, QDateTime::currentDateTime());
    const qint64 id = recreated(ClientId::kept);

    const QStringList told = toldByTheKeeper();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_FALSE(local().AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(registrations(), 0);
    expectFollowed(id);
}

// The new record lost his URSSAF client identifier: nothing ties it to Martin's customer.
// Nothing is posted, and the user is told the real cause (his record is no longer in this file)
// and what to do, never to link another file.
TEST_F(RequestCustomerRecreatedTest, aRecreatedRecordWithoutTheClientIdIsRefusedWithItsCause)
{
    recreated(ClientId::lost);

    ASSERT_EQ(sendConfirmed(), refusedSendTitle);
    EXPECT_EQ(
        topMessageText(),
        QStringLiteral("La facture n°FA00001 est désormais au nom de Martin Zoé, une autre fiche "
                       "client du fichier de Quarvo Compta connecté, qui n'est pas inscrite à "
                       "l'Urssaf, alors que la fiche du client de la demande, ") +
            request.CustomerDesc.simplified() +
            QStringLiteral(
                " (référence urssaf-martin), n'est plus dans ce fichier (supprimée, ou "
                "recréée sans sa référence à l'Urssaf)\u00A0: la demande de paiement n'a "
                "pas été envoyée, rien n'a été transmis à l'Urssaf.\nInscrivez la fiche "
                "Martin Zoé depuis la liste des clients (Menu [Fonctions] => [Inscrire vos "
                "clients], «\u00A0Inscrire\u00A0» sur sa ligne), puis supprimez cette "
                "demande et préparez-la à nouveau depuis la facture."));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(marked());
    EXPECT_EQ(registrations(), 0);
    expectKeptAsItWas();
}

// Two records hold Martin's URSSAF client identifier (his old one kept beside the new one, which
// bears his invoices): neither is taken for him. "Envoyer" and "Ajouter" say why; once the user
// keeps one record in the accounting program, the request is sent once.
TEST_F(RequestCustomerRecreatedTest, twoRecordsHoldingTheClientIdAreNoGuess)
{
    addInvoice(martin.accountingId, {{40, 1, 20}}, QDate(2026, 5, 20));
    const qint64 id = recreated(ClientId::kept, false);

    ASSERT_EQ(sendConfirmed(), refusedSendTitle);
    EXPECT_EQ(topMessageText(),
              QStringLiteral("La facture n°FA00001 est désormais au nom de Martin Zoé, une autre "
                             "fiche client du fichier de Quarvo Compta connecté, et 2 fiches de ce "
                             "fichier portent la référence à l'Urssaf du client de la demande, ") +
                  request.CustomerDesc.simplified() +
                  QStringLiteral(" (référence urssaf-martin), sans que l'application puisse "
                                 "savoir laquelle est la sienne\u00A0: la demande de paiement "
                                 "n'a pas été envoyée, rien n'a été transmis à l'Urssaf.\nDans "
                                 "Quarvo Compta, ne gardez qu'une fiche pour ce client, celle qui "
                                 "porte ses factures, puis envoyez la demande à nouveau."));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    expectKeptAsItWas();

    EXPECT_EQ(addFor(id), nullptr);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Client introuvable"));
    EXPECT_EQ(topMessageText(),
              QStringLiteral("Ce client porte la référence client Urssaf urssaf-martin, que "
                             "d'autres fiches du fichier de Quarvo Compta connecté portent "
                             "aussi\u00A0: l'application ne peut pas savoir laquelle est celle de "
                             "son client.\nDans Quarvo Compta, ne gardez qu'une fiche pour ce "
                             "client, celle qui porte ses factures, puis préparez ses demandes "
                             "de paiement."));
    answer(ModalDialogActionResults::ok);
    expectKeptAsItWas();
    EXPECT_EQ(registrations(), 0);

    // The old record deleted in the accounting program: the new one is his.
    accounting->execute(QStringLiteral("DELETE FROM [CUSTOMER] WHERE [Id] = ?"),
                        {martin.accountingId});
    EXPECT_EQ(sendConfirmed(), markFileSentTitle) << topMessageText().toStdString();
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    expectFollowed(id);
}
