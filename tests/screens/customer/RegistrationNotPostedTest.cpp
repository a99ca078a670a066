// A registration is posted only once its doubt is kept: when the own database cannot note the
// registration before the body leaves (a full disk, a refused write), nothing is posted and the
// user is told why; once the database takes writes again, the customer is registered once.

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "tests/screens/customer/RegistrationRoadTest.h"

namespace {

struct RefusedRegistrationNote
{
    const char *what;
    QString arm;
    QString lift;
    // The cause as the user reads it.
    QString cause;
};

const RefusedRegistrationNote refusedRegistrationNotes[] = {
    // The own database refuses every write, as a full disk does.
    {"a full disk", QStringLiteral("PRAGMA query_only = 1"),
     QStringLiteral("PRAGMA query_only = 0"), QStringLiteral("disque plein ou écriture refusée")},
    // The file refuses the one write that notes the registration.
    {"the note refused",
     QStringLiteral("CREATE TRIGGER [refuse_note] BEFORE UPDATE OF "
                    "[AtpUnconfirmedRegistrationDate] ON [CUSTOMER] BEGIN SELECT RAISE(ABORT, "
                    "'refused'); END"),
     QStringLiteral("DROP TRIGGER [refuse_note]"), QStringLiteral("erreur inattendue")},
};

} // namespace

using RegistrationNotPostedTest = RegistrationRoadTest;

TEST_F(RegistrationNotPostedTest, nothingIsPostedUntilTheRegistrationCanBeNotedThenItGoesOnce)
{
    using Endpoint = UrssafTestServer::Endpoint;
    server->enqueue(Endpoint::customer, durandAccepted());
    QuarvoComptaCustomerList *list = open();
    const QStringList before = durandSnapshot();
    for (const RefusedRegistrationNote &note : refusedRegistrationNotes) {
        SCOPED_TRACE(note.what);
        own->execute(note.arm);
        pressRegistrationPart(list, durand, 0);
        ASSERT_NE(customerDialog(), nullptr);
        pressOk();
        ZuDialogButtons *told = message(CustomerRegistration::failureTitle());
        ASSERT_NE(told, nullptr);
        const QString text = told->messageText()->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("L'inscription du client ") + stored.LastName +
                                    u' ' + stored.FirstName +
                                    QStringLiteral(" n'a pas été envoyée")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("rien n'a été transmis à l'Urssaf")));
        EXPECT_TRUE(text.contains(u'(' + note.cause + u')')) << "why, in French";
        answer(told, ModalDialogActionResults::close);
        own->execute(note.lift);

        EXPECT_EQ(server->posts(Endpoint::customer), 0);
        const CustomerModel local = localCustomerOf(durand);
        EXPECT_FALSE(local.AtpUnconfirmedRegistrationDate.has_value());
        EXPECT_EQ(local.AtpIdClient, QString());
        EXPECT_EQ(localCustomerCount(), 1);
        EXPECT_EQ(durandSnapshot(), before);
        EXPECT_FALSE(list->dataSet().rowOfId(durand)->UrssafApiRegistration);
    }

    // The database takes writes again: the customer is registered, once, with no question.
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ZuDialogButtons *registered = message(CustomerRegistration::successTitle());
    ASSERT_NE(registered, nullptr);
    answer(registered, ModalDialogActionResults::close);
    EXPECT_EQ(server->posts(Endpoint::customer), 1);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
}
