// A customer is known by the keys its accounting file and URSSAF give it: once the provider
// corrects its name in the accounting program, "Envoyer" still sends its requests and marks
// their invoices; only where the names share nothing any more is the user asked, and nothing
// is posted without his "Oui".

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"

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

struct Correction
{
    const char *what;
    RowNames registered;
    RowNames corrected;
};

// Named by what it corrects in test output.
std::ostream &operator<<(std::ostream &out, const Correction &correction)
{
    return out << correction.what;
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
        QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
        ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
        CustomerModel local = martin.local;
        local.takeAccountingIdentity(customers.rows()[0]);
        CustomerUtils::keepAccountingIdentity(local.Id, local);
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
};

class RequestCorrectedNamesTest : public RequestCustomerNamesTest,
                                  public ::testing::WithParamInterface<Correction>
{
};

} // namespace

TEST_P(RequestCorrectedNamesTest, theCorrectedCustomerIsSentOnceAndMarked)
{
    const Correction &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(registeredAs(c.registered));
    setRow(c.corrected);

    EXPECT_EQ(sendAccepted(), markFileSentTitle);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(topMessage(), nullptr) << "nothing more told: " << topMessageTitle().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Corrections, RequestCorrectedNamesTest,
    ::testing::Values(
        Correction{"marriedName", {"Martin", "Zoé"}, {"Durand", "Zoé"}},
        Correction{"typoFixed", {"Matrin", "Zoé"}, {"Martin", "Zoé"}},
        Correction{"particlesJoined", {"De La Fontaine", "Zoé"}, {"Delafontaine", "Zoé"}},
        Correction{"particlesSplit", {"Delafontaine", "Zoé"}, {"de la Fontaine", "Zoé"}},
        Correction{"apostropheDropped", {"N'Diaye", "Zoé"}, {"NDIAYE", "Zoe"}},
        Correction{"caseAndAccents", {"Lefèvre", "Zoé"}, {"LEFEVRE", "ZOE"}},
        Correction{"hyphenatedMarriedName", {"Martin", "Zoé"}, {"Martin-Durand", "Zoé"}},
        Correction{"secondFirstName", {"Martin", "Zoé"}, {"Martin", "Zoé Anne"}},
        Correction{"companyRow", {"", "", "Services Martin SARL"}, {"", "", "Services Martin"}}),
    [](const ::testing::TestParamInfo<Correction> &info) { return std::string(info.param.what); });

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
