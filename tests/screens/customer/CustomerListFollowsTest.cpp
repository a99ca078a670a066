// An open customer list follows its customers: a registration started from a list that was
// closed while URSSAF's answer was on its way shows its outcome in the list opened since,
// without a reload; so do customers written by the thousand, or emptied whole.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/kit/Glyphs.h"
#include "tests/screens/customer/CustomerListScreenTest.h"

#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

namespace {

class CustomerListFollowsTest : public CustomerListScreenTest
{
protected:
    void SetUp() override
    {
        CustomerListScreenTest::SetUp();
        storeDurandForHeldAnswers();
    }

    // What the registration cell of the customer's row shows: "registered", "in doubt",
    // "Inscrire", "calling", or "" when not listed.
    static QString registrationShown(QuarvoComptaCustomerList *list, qint64 id)
    {
        const int index = list->dataSet().indexOfId(id);
        if (index < 0)
            return {};
        const ListRow row = list->controller().rowChild(index);
        const std::vector<CellPart> &parts = row.cells.at(3).child->parts;
        if (const auto *button = std::get_if<CellButton>(&parts.at(0)))
            return button->text;
        if (const auto *text = std::get_if<CellText>(&parts.at(0))) {
            return text->text == CustomersListController::unconfirmedText()
                       ? QStringLiteral("in doubt")
                       : text->text;
        }
        if (const auto *icon = std::get_if<CellIcon>(&parts.at(0)))
            return icon->icon == Glyphs::checkCircle ? QStringLiteral("registered")
                                                     : QStringLiteral("calling");
        return QStringLiteral("?");
    }
};

} // namespace

// Durand's registration is confirmed in a list, which the user closes while URSSAF's answer is
// on its way, then opens the list again: once the answer comes, the row there shows it.
TEST_F(CustomerListFollowsTest, aRegistrationEndingAfterItsListClosedShowsInTheListOpenSince)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::Reply reply;
        QString told;
        QString shown;
    };
    // The refusal first: the acceptance leaves Durand registered.
    const Case cases[] = {
        {"a refusal", durandRefused(), QStringLiteral("Echec de l'inscription"),
         QStringLiteral("Inscrire")},
        {"an acceptance", durandAccepted(), QStringLiteral("Inscription effectuée\u00A0!!"),
         QStringLiteral("registered")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QuarvoComptaCustomerList *first = open();
        ASSERT_NE(first, nullptr);
        server->holdAnswers(UrssafTestServer::Endpoint::customer);
        server->enqueue(UrssafTestServer::Endpoint::customer, c.reply);
        first->actions("registration", *first->dataSet().rowOfId(durand));
        ASSERT_TRUE(waitFor([] { return topBody<CustomerEditCustomForm>() != nullptr; }));
        click(topFrame()->buttonsRow()->button(ModalDialogActionResults::ok));
        settle();
        ASSERT_TRUE(waitFor(
            [this] { return server->requests(UrssafTestServer::Endpoint::customer).size() == 1; }));

        const QPointer<QuarvoComptaCustomerList> closed(first);
        Pages::popUntilRoot(&mainWindow());
        ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
        QuarvoComptaCustomerList *again = open();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(waitFor([again] { return again->isLoaded(); }));

        server->releaseAnswers(UrssafTestServer::Endpoint::customer);
        ASSERT_TRUE(waitFor([&] { return topMessageTitle() == c.told; }));
        ASSERT_NE(topMessage(), nullptr);
        QWidget *closing = topMessage()->button(ModalDialogActionResults::close);
        click(closing ? closing : topMessage()->button(ModalDialogActionResults::ok));
        settle();
        EXPECT_TRUE(waitFor([&] { return registrationShown(again, durand) == c.shown; }))
            << registrationShown(again, durand).toStdString();
        EXPECT_EQ(registrationShown(again, bernard), QStringLiteral("Inscrire"));

        Pages::popUntilRoot(&mainWindow());
        settle();
        server->clearRequests();
    }
}

// Customers written by the thousand in one transaction (a restore), Durand's among them while
// the accounting file now holds his registration, show what the file holds; the local customers
// emptied whole take Durand's doubt along.
TEST_F(CustomerListFollowsTest, customersWrittenByTheThousandOrEmptiedShowAsStored)
{
    const qint64 storedDurand = CustomerUtils::getAsync({.idCustomerQVO = durand}).Id;
    ASSERT_GE(storedDurand, 0);
    struct Case
    {
        const char *what;
        std::function<void()> before;
        std::function<void()> write;
        QString shown;
    };
    const Case cases[] = {
        {"every local customer deleted without a condition",
         [&] {
             ASSERT_TRUE(CustomerUtils::setUnconfirmedRegistrationDate(
                 storedDurand, QDateTime::currentDateTime()));
         },
         [] { sqlite::connection().execute(QStringLiteral("DELETE FROM [CUSTOMER]")); },
         QStringLiteral("Inscrire")},
        {"a restore's customers, Durand's among them", [] {},
         [this] {
             accounting->execute(
                 QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 1, "
                                "[UrssafApiIdClient] = 'urssaf-durand' WHERE [Id] = ?"),
                 {durand});
             SqliteTransaction restored(sqlite::connection());
             for (int customer = 0; customer < 1200; ++customer) {
                 CustomerModel other = validCustomer();
                 other.IdKey = QStringLiteral("restored-%1").arg(customer);
                 other.IdCustomerQVO = customer == 600 ? durand : -1;
                 CustomerUtils::insertAsync(other);
             }
             restored.commit();
         },
         QStringLiteral("registered")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        QuarvoComptaCustomerList *list = open();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
        ASSERT_NE(registrationShown(list, durand), c.shown);

        c.write();
        EXPECT_TRUE(waitFor([&] {
            return list->followsCaughtUp() && registrationShown(list, durand) == c.shown;
        })) << registrationShown(list, durand).toStdString();
        EXPECT_EQ(registrationShown(list, bernard), QStringLiteral("Inscrire"));

        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}
