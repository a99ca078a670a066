// A customer is known by the keys its accounting file and URSSAF give it: once the provider
// corrects its name in the accounting program, "Envoyer" still sends its requests and marks
// their invoices, and the keeper writes the marks they owe; where the row now names another
// person (a name shared only inside a longer one, or in another role), the user is asked, and
// nothing is posted or written without his "Oui".

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"

namespace {

const QString questionTitle = QStringLiteral("Client de la facture à vérifier");
const QString notSentTitle = QStringLiteral("Demande de paiement non envoyée");

// A customer's names in the accounting file: a person's, or a company's alone.
struct RowNames
{
    const char *name;
    const char *foreName;
    const char *companyName = "";
};

// The names a registered customer's row held, and those put in it since.
struct NamesPut
{
    const char *what;
    RowNames registered;
    RowNames now;
};

// Named by what was put in the row in test output.
std::ostream &operator<<(std::ostream &out, const NamesPut &put)
{
    return out << put.what;
}

// Corrections people make in their accounting program: still that customer.
const NamesPut correctedNames[] = {
    {"marriedName", {"Martin", "Zoé"}, {"Durand", "Zoé"}},
    {"typoFixed", {"Matrin", "Zoé"}, {"Martin", "Zoé"}},
    {"particlesJoined", {"De La Fontaine", "Zoé"}, {"Delafontaine", "Zoé"}},
    {"particlesSplit", {"Delafontaine", "Zoé"}, {"de la Fontaine", "Zoé"}},
    {"apostropheDropped", {"N'Diaye", "Zoé"}, {"NDIAYE", "Zoe"}},
    {"caseAndAccents", {"Lefèvre", "Zoé"}, {"LEFEVRE", "ZOE"}},
    {"hyphenatedMarriedName", {"Martin", "Zoé"}, {"Martin-Durand", "Zoé"}},
    {"secondFirstName", {"Martin", "Zoé"}, {"Martin", "Zoé Anne"}},
    {"companyRow", {"", "", "Services Martin SARL"}, {"", "", "Services Martin"}},
};

// Another person put in the row: no whole name shared in the same role.
const NamesPut otherPersonNames[] = {
    {"longerFamilyName", {"Martin", "Zoé"}, {"Martinez", "Anne"}},
    {"firstNameInsideAFamilyName", {"Dupont", "Jean"}, {"Jeanneau", "Claire"}},
    {"familyNameInsideALongerOne", {"Petit", "Marc"}, {"Petitjean", "Luc"}},
    {"familyNameNowAFirstName", {"Thomas", "Zoé"}, {"Durand", "Thomas"}},
    {"firstNameNowAFamilyName", {"Moreau", "Louis"}, {"Louis", "Claire"}},
    {"onlyAnArticleShared", {"Le Gall", "Zoé"}, {"Roux", "Anne"}},
    {"anotherCompany", {"", "", "Martin SARL"}, {"", "", "Martinez SARL"}},
};

// Where the keeper's notice tells the user to answer, by how the list shows the row.
const QString unregisteredRowAnswer =
    QStringLiteral("«\u00A0Inscrire\u00A0» sur sa ligne vous le demande avant tout envoi.");
const QString registeredRowAnswer =
    QStringLiteral("«\u00A0Réinscrire\u00A0» sur sa ligne vous le demande avant tout envoi "
                   "(répondez «\u00A0Oui\u00A0», puis fermez sa fiche par «\u00A0Annuler\u00A0»).");

std::string namesPutName(const ::testing::TestParamInfo<NamesPut> &info)
{
    return info.param.what;
}

QString shownNames(const RowNames &names)
{
    const QString person =
        (QString::fromUtf8(names.name) + u' ' + QString::fromUtf8(names.foreName)).simplified();
    return person.isEmpty() ? QString::fromUtf8(names.companyName) : person;
}

class RequestCustomerNamesTest : public RequestMarkFileTest
{
protected:
    void setRow(const RowNames &names)
    {
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = ?, [ForeName] = ?, "
                                           "[CompanyName] = ? WHERE [Id] = ?"),
                            {QString::fromUtf8(names.name), QString::fromUtf8(names.foreName),
                             QString::fromUtf8(names.companyName), martin.accountingId});
    }
    // The customer registered from a row named `names` (the person's names typed for URSSAF
    // being Martin Zoé): its local customer keeps the row's identity, as a registration does.
    void registeredAs(const RowNames &names)
    {
        setRow(names);
        keepRowIdentity();
    }
    void keepRowIdentity()
    {
        QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
        ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
        CustomerModel local = martin.local;
        local.takeAccountingIdentity(customers.rows()[0]);
        CustomerUtils::keepAccountingIdentity(local.Id, local);
    }
    // Registered from a row named `names`, the customer's request accepted by URSSAF (stored as
    // the send road stores it) and its registration not in the row either: the invoice mark and
    // the registration are owed.
    void owedTo(const RowNames &names)
    {
        ASSERT_NO_FATAL_FAILURE(registeredAs(names));
        PaymentRequestUtils::storeAccepted(request.Id,
                                           {.idDemandePaiement = QStringLiteral("dp-0042"),
                                            .statusCode = QStringLiteral("10"),
                                            .sentAt = QDateTime::currentDateTime()});
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 0, "
                                           "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                            {martin.accountingId});
        CustomerUtils::setAccountingWriteOwed(martin.local.Id, QDateTime::currentDateTime());
        ASSERT_TRUE(owed());
        ASSERT_TRUE(customerOwed());
    }
    bool customerOwed()
    {
        return CustomerUtils::getAsync({.id = martin.local.Id}).AtpAccountingWriteOwed.has_value();
    }
    // The customer's row deleted and made again by the accounting program (an import): the same
    // values under a new GUID.
    QString importedAgain()
    {
        const QString key = QStringLiteral("9e3b5a00-0000-4000-8000-00000000f001");
        accounting->execute(QStringLiteral("CREATE TEMP TABLE [QVO_TEST_IMPORTED] AS SELECT * "
                                           "FROM [CUSTOMER] WHERE [Id] = ?"),
                            {martin.accountingId});
        accounting->execute(QStringLiteral("DELETE FROM [CUSTOMER] WHERE [Id] = ?"),
                            {martin.accountingId});
        accounting->execute(QStringLiteral("UPDATE [QVO_TEST_IMPORTED] SET [IdKey] = ?"), {key});
        accounting->execute(
            QStringLiteral("INSERT INTO [CUSTOMER] SELECT * FROM [QVO_TEST_IMPORTED]"));
        accounting->execute(QStringLiteral("DROP TABLE [QVO_TEST_IMPORTED]"));
        return key;
    }
    // "Envoyer" and "Oui"; the message that ends the road, closed.
    QString sendAccepted()
    {
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        const QString title = outcomeTitle();
        if (title != questionTitle)
            answer(ModalDialogActionResults::close);
        return title;
    }
    qsizetype registrations() const
    {
        return server->requests(UrssafTestServer::Endpoint::customer).size();
    }
};

class RequestCorrectedNamesTest : public RequestCustomerNamesTest,
                                  public ::testing::WithParamInterface<NamesPut>
{
};

class RequestOtherPersonNamesTest : public RequestCustomerNamesTest,
                                    public ::testing::WithParamInterface<NamesPut>
{
};

} // namespace

TEST_P(RequestCorrectedNamesTest, theCorrectedCustomerIsSentOnceAndMarked)
{
    const NamesPut &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(registeredAs(c.registered));
    setRow(c.now);

    EXPECT_EQ(sendAccepted(), markFileSentTitle);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(topMessage(), nullptr) << "nothing more told: " << topMessageTitle().toStdString();
}

// The keeper writes what the corrected customer's row is owed, and tells nothing.
TEST_P(RequestCorrectedNamesTest, theCorrectedCustomersOwedWritesAreWritten)
{
    const NamesPut &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(owedTo(c.registered));
    setRow(c.now);

    const QStringList told = toldByTheKeeper();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_FALSE(customerOwed());
    EXPECT_EQ(rowClientId(), QStringLiteral("urssaf-martin"));
}

// Another person put in the row: "Envoyer" asks, and "Non" posts and writes nothing.
TEST_P(RequestOtherPersonNamesTest, anotherPersonIsAskedAboutAndNoPostsNothing)
{
    const NamesPut &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(registeredAs(c.registered));
    setRow(c.now);
    const qint64 writesBefore = markFileWrites(*accounting);

    ASSERT_EQ(sendAccepted(), questionTitle) << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(shownNames(c.now))) << topMessageText().toStdString();
    answer(ModalDialogActionResults::no);
    ASSERT_TRUE(messageShows(notSentTitle));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(marked());
    EXPECT_EQ(markFileWrites(*accounting), writesBefore);
}

// Another person put in the row: the keeper writes nothing there and tells where to answer.
TEST_P(RequestOtherPersonNamesTest, anotherPersonsRowWaitsForTheUsersWord)
{
    const NamesPut &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(owedTo(c.registered));
    setRow(c.now);
    const qint64 writesBefore = markFileWrites(*accounting);

    const QString told = toldByTheKeeper().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Client à vérifier"))) << told.toStdString();
    EXPECT_TRUE(told.contains(shownNames(c.now))) << told.toStdString();
    // The row shows unregistered: its "Inscrire" asks.
    EXPECT_TRUE(told.contains(unregisteredRowAnswer)) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Réinscrire"))) << told.toStdString();
    EXPECT_FALSE(marked());
    EXPECT_TRUE(owed());
    EXPECT_TRUE(customerOwed());
    EXPECT_EQ(rowClientId(), QString());
    EXPECT_EQ(markFileWrites(*accounting), writesBefore);
}

INSTANTIATE_TEST_SUITE_P(Corrections, RequestCorrectedNamesTest,
                         ::testing::ValuesIn(correctedNames), namesPutName);
INSTANTIATE_TEST_SUITE_P(OtherPeople, RequestOtherPersonNamesTest,
                         ::testing::ValuesIn(otherPersonNames), namesPutName);

// Another person put in the customer's row keeps its keys: only the user may say it is the same
// customer; "Non" posts nothing, "Oui" sends it once.
TEST_F(RequestCustomerNamesTest, anotherPersonInTheRowIsSentOnlyOnTheUsersYes)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Le Gall", "Zoé"}));
    setRow({"Le Roux", "Anne"});
    const qint64 writesBefore = markFileWrites(*accounting);

    ASSERT_EQ(sendAccepted(), questionTitle);
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("Le Roux Anne")))
        << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("Le Gall Zoé")));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("urssaf-martin")));
    answer(ModalDialogActionResults::no);
    ASSERT_TRUE(messageShows(notSentTitle));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(marked());
    EXPECT_EQ(markFileWrites(*accounting), writesBefore);

    ASSERT_EQ(sendAccepted(), questionTitle);
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), markFileSentTitle);
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
}

// The customer's row imported again by the accounting program (deleted and made again, a new
// GUID) keeps the URSSAF client identifier this application wrote: it is still the customer.
// "Envoyer" sends once and marks, the customer takes the new GUID, and nothing is registered
// again.
TEST_F(RequestCustomerNamesTest, aRowImportedAgainUnderANewGuidIsStillTheCustomer)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Martin", "Zoé"}));
    const QString key = importedAgain();

    EXPECT_EQ(sendAccepted(), markFileSentTitle) << topMessageText().toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(topMessage(), nullptr) << "nothing more told: " << topMessageTitle().toStdString();
    EXPECT_EQ(registrations(), 0);
    EXPECT_EQ(CustomerUtils::getAsync({.id = martin.local.Id}).AtpAccountingKey, key);
}

// Imported again under another person's names: asked about before anything is posted; "Oui"
// sends once, the customer taking the row's GUID and names.
TEST_F(RequestCustomerNamesTest, aRowImportedAgainUnderAnotherPersonsNamesIsAskedAbout)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Martin", "Zoé"}));
    setRow({"Martinez", "Anne"});
    const QString key = importedAgain();

    ASSERT_EQ(sendAccepted(), questionTitle) << topMessageText().toStdString();
    EXPECT_EQ(posts(), 0);
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), markFileSentTitle);
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_EQ(registrations(), 0);
    const CustomerModel customer = CustomerUtils::getAsync({.id = martin.local.Id});
    EXPECT_EQ(customer.AtpAccountingKey, key);
    EXPECT_EQ(customer.AtpAccountingName, QStringLiteral("Martinez"));
}

// "Ajouter" on the customer's row imported again finds its customer here: its invoices are
// offered, and the customer takes the new GUID.
TEST_F(RequestCustomerNamesTest, addingForARowImportedAgainFindsItsCustomer)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Martin", "Zoé"}));
    addInvoice(martin.accountingId, {{40, 1, 20}}, QDate(2026, 5, 20));
    const QString key = importedAgain();
    QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
    ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
    const QuarvoComptaCustomerModel row = customers.rows()[0];
    PaymentRequestList::setRegisteredCustomerPicker(
        [row](QPointer<QWidget>) -> QCoro::Task<std::optional<QuarvoComptaCustomerModel>> {
            co_return row;
        });

    tap(barButton(list, 0));
    QuarvoComptaAccountingDocumentList *invoices = nullptr;
    waitFor([&] {
        invoices = topBody<QuarvoComptaAccountingDocumentList>();
        return invoices != nullptr || topMessage() != nullptr;
    });
    ASSERT_NE(invoices, nullptr) << "told instead: " << topMessageTitle().toStdString() << ": "
                                 << topMessageText().toStdString();
    ASSERT_TRUE(waitFor([invoices] { return invoices->isLoaded(); }));
    EXPECT_EQ(invoices->dataSet().length(), 1);
    EXPECT_EQ(CustomerUtils::getAsync({.id = martin.local.Id}).AtpAccountingKey, key);
    click(invoices->buttons()->row()->button(ModalDialogActionResults::cancel));
    settle();
    EXPECT_EQ(registrations(), 0);
}

// Another person put in the customer's row while its mark is owed, the row still registered:
// the keeper's notice names its "Réinscrire" as where to answer, and nothing is written.
TEST_F(RequestCustomerNamesTest, theKeepersNoticeNamesTheRegisteredRowsReinscrire)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Martin", "Zoé"}));
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    setRow({"Petit", "Luc"});

    const QString told = toldByTheKeeper().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Petit Luc"))) << told.toStdString();
    EXPECT_TRUE(told.contains(registeredRowAnswer)) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("«\u00A0Inscrire\u00A0»"))) << told.toStdString();
    EXPECT_FALSE(marked());
    EXPECT_TRUE(owed());
}

// A mark owed to the customer's row imported again is written there by the keeper.
TEST_F(RequestCustomerNamesTest, anOwedMarkLandsOnTheRowImportedAgain)
{
    ASSERT_NO_FATAL_FAILURE(registeredAs({"Martin", "Zoé"}));
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    ASSERT_TRUE(owed());
    importedAgain();

    const QStringList told = toldByTheKeeper();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
}
