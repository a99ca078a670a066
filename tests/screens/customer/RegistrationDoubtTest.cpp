// Registrations URSSAF may have taken without the client learning it: one POST per action, said
// plainly, kept with the local customer, never stored as a registration and never sent again by
// the correction road; a new registration of that customer is sent only when the user says so.

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/desktop/windows_manager/Pages.h"
#include "tests/screens/customer/RegistrationRoadTest.h"

#include <functional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

struct UnansweredRegistration
{
    const char *what;
    std::function<Reply()> reply;
    std::chrono::milliseconds timeout{10000};
    // Part of what the user reads of the answer.
    QString shown;
};

const UnansweredRegistration unansweredRegistrations[] = {
    {"the connection closed after the body", &UrssafTestServer::closingAfterBody},
    {"an answer after the client's time-out",
     [] { return UrssafTestServer::answeringAfter(std::chrono::milliseconds(2500)); },
     std::chrono::milliseconds(400)},
    {"a 200 that cannot be read", &UrssafTestServer::unreadable},
    {"a 200 without the client identifier",
     [] { return UrssafTestServer::withoutIdentifier(Endpoint::customer); }},
    // A gateway in front of URSSAF that gave up waiting: URSSAF may have registered it.
    {"a 502 HTML page", &UrssafTestServer::htmlBadGateway, std::chrono::milliseconds(10000),
     QStringLiteral("Erreur inconnue\u00A0!!")},
};

} // namespace

class RegistrationDoubtTest : public RegistrationRoadTest,
                              public ::testing::WithParamInterface<UnansweredRegistration>
{
protected:
    int posts() const { return server->posts(Endpoint::customer); }
    // The text of the customer's registration cell ("" when it starts with no text).
    static QString registrationText(QuarvoComptaCustomerList *list, qint64 id)
    {
        const ListRow row = list->controller().rowChild(list->dataSet().indexOfId(id));
        const CellText *text = std::get_if<CellText>(&row.cells.at(3).child->parts.at(0));
        return text ? text->text : QString();
    }
    // The cell's part that registers the customer again once a registration is in doubt.
    static constexpr int registerAgainPart = 1;
};

TEST_P(RegistrationDoubtTest, isSaidAndNeverStoredNorSentAgainUnasked)
{
    const UnansweredRegistration &mode = GetParam();
    server->enqueue(Endpoint::customer, mode.reply());
    ApiAccess.transferTimeout = mode.timeout;
    QuarvoComptaCustomerList *list = open();
    const QStringList before = durandSnapshot();

    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ZuDialogButtons *told = message(CustomerRegistration::unconfirmedTitle());
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->messageText()->text().contains(
        QStringLiteral("L'Urssaf a peut-être enregistré ce client")));
    EXPECT_FALSE(told->messageText()->text().contains(QStringLiteral("Inscription effectuée")));
    EXPECT_TRUE(told->messageText()->text().contains(mode.shown));
    answer(told, ModalDialogActionResults::close);
    EXPECT_EQ(Pages::routes().size(), 1) << "the list alone: no correction road";
    EXPECT_EQ(posts(), 1);

    // Nothing is stored as a registration; the doubt is kept with the local customer.
    EXPECT_EQ(durandSnapshot(), before);
    EXPECT_FALSE(list->dataSet().rowOfId(durand)->UrssafApiRegistration);
    const CustomerModel local = localCustomerOf(durand);
    EXPECT_EQ(local.AtpIdClient, QString());
    ASSERT_TRUE(local.AtpUnconfirmedRegistrationDate.has_value());
    EXPECT_LE(local.AtpUnconfirmedRegistrationDate->secsTo(QDateTime::currentDateTime()), 60);
    EXPECT_EQ(localCustomerCount(), 1);
    // The list says so, also once opened again.
    EXPECT_EQ(registrationText(list, durand), QStringLiteral("Inscription non confirmée"));
    Pages::popUntilRoot(&mainWindow());
    ASSERT_TRUE(waitFor([] { return !entryOpen(QStringLiteral("customer_list")); }));
    list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(registrationText(list, durand), QStringLiteral("Inscription non confirmée"));

    // A new registration asks first; "Non" sends nothing.
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    pressRegistrationPart(list, durand, registerAgainPart);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ZuDialogButtons *question = message(CustomerRegistration::unconfirmedTitle());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->messageText()->text(), CustomerRegistration::resendQuestion(local));
    answer(question, ModalDialogActionResults::no);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(registrationText(list, durand), QStringLiteral("Inscription non confirmée"));

    // "Oui" sends it; URSSAF's answer settles the doubt.
    server->enqueue(Endpoint::customer, {.body = R"({"idClient":"settled-id"})"});
    pressRegistrationPart(list, durand, registerAgainPart);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    answer(message(CustomerRegistration::unconfirmedTitle()), ModalDialogActionResults::yes);
    answer(message(CustomerRegistration::successTitle()), ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("settled-id"));
    EXPECT_FALSE(localCustomerOf(durand).AtpUnconfirmedRegistrationDate.has_value());
    EXPECT_NE(registrationText(list, durand), QStringLiteral("Inscription non confirmée"));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, RegistrationDoubtTest,
                         ::testing::ValuesIn(unansweredRegistrations),
                         [](const auto &info) { return std::to_string(info.index); });

using RegistrationCauseTest = RegistrationRoadTest;

// A customer without a local customer yet (the correction road's copy of the typed customer):
// the doubt is kept with a local customer made for it, one only, not registered.
TEST_F(RegistrationCauseTest, aDoubtOnAFirstRegistrationKeepsOneLocalCustomer)
{
    own->execute("DELETE FROM [CUSTOMER]");
    server->enqueue(Endpoint::customer, UrssafTestServer::closingAfterBody());
    QuarvoComptaCustomerList *list = open();
    CustomerModel typed = validCustomer();
    typed.IdCustomerQVO = durand;
    tasks.push_back(list->registration(typed, std::nullopt));
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    answer(message(CustomerRegistration::unconfirmedTitle()), ModalDialogActionResults::close);

    EXPECT_EQ(server->posts(Endpoint::customer), 1);
    EXPECT_EQ(localCustomerCount(), 1);
    EXPECT_TRUE(localCustomerOf(durand).AtpUnconfirmedRegistrationDate.has_value());
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QString());
    EXPECT_FALSE(accountingCustomer(durand).UrssafApiRegistration);
}

// A refused token ends the road with its cause: nothing is corrected or sent again.
TEST_F(RegistrationCauseTest, aRefusedTokenIsSaidAndNothingIsSentAgain)
{
    server->enqueue(Endpoint::customer, UrssafTestServer::unauthorized());
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->messageText()->text(), CustomerRegistration::tokenRefusedText());
    answer(refused, ModalDialogActionResults::close);
    EXPECT_EQ(Pages::routes().size(), 1);
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_EQ(server->posts(Endpoint::customer), 1);
    EXPECT_FALSE(localCustomerOf(durand).AtpUnconfirmedRegistrationDate.has_value());
}

// An HTML error page is told by its cause, not shown as its source; from a server, it leaves
// the registration in doubt.
TEST_F(RegistrationCauseTest, anHtmlErrorPageIsToldByItsCause)
{
    server->enqueue(Endpoint::customer, UrssafTestServer::htmlBadGateway());
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ZuDialogButtons *told = message(CustomerRegistration::unconfirmedTitle());
    ASSERT_NE(told, nullptr);
    const QString text = told->messageText()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Erreur inconnue\u00A0!!\n\nLe serveur de l'Urssaf a "
                                             "répondu par une page d'erreur (erreur 502)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<html>")));
    answer(told, ModalDialogActionResults::close);
}
