// Two roads on one customer at once: "Modifier" while URSSAF's answer to its registration is on
// its way (held by the URSSAF stand-in), and an edit open when a registration is stored.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/backup/dbDelete.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuList.h"
#include "tests/screens/customer/CustomerListScreenTest.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

class CustomerRoadsTogetherTest : public CustomerListScreenTest
{
protected:
    void SetUp() override
    {
        CustomerListScreenTest::SetUp();
        storeDurandForHeldAnswers();
    }

    // Waits for the message titled `title` on top.
    bool messageShows(const QString &title)
    {
        return waitFor([&] { return topMessageTitle() == title; });
    }
    void close()
    {
        ASSERT_NE(topMessage(), nullptr);
        click(topMessage()->button(ModalDialogActionResults::close));
        settle();
    }
    // Durand's registration confirmed in `list`; URSSAF has the POST and holds its answer.
    void registerHeld(QuarvoComptaCustomerList *list)
    {
        server->holdAnswers(Endpoint::customer);
        server->enqueue(Endpoint::customer, durandAccepted());
        list->actions("registration", *list->dataSet().rowOfId(durand));
        ASSERT_TRUE(waitFor([] { return topBody<CustomerEditCustomForm>() != nullptr; }));
        click(topFrame()->buttonsRow()->button(R::ok));
        settle();
        ASSERT_TRUE(waitFor([this] { return server->requests(Endpoint::customer).size() == 1; }));
        ASSERT_TRUE(list->isRegistering(durand));
    }
    void doubleClickRow(QuarvoComptaCustomerList *list, qint64 id)
    {
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, row.toPoint());
        settle();
    }
    void chooseModifier(QuarvoComptaCustomerList *list, qint64 id)
    {
        pressRow(list, id);
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mousePress(list->grid(), Qt::RightButton, {}, row.toPoint());
        settle();
        ZuMenuPopup *menu = list->grid()->rowMenu();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu->list(), Qt::Key_Home);
        QTest::keyClick(menu->list(), Qt::Key_Return);
        settle();
    }
};

// While URSSAF's answer to a registration is on its way, "Modifier" of that customer is refused
// on every road, also in a customer list opened again meanwhile: the dialog would edit a copy
// without URSSAF's identifier.
TEST_F(CustomerRoadsTogetherTest, noRoadEditsACustomerWhoseRegistrationIsOnItsWay)
{
    struct Road
    {
        const char *what;
        // Takes the road in the list the registration started from; gives the list it used.
        std::function<QuarvoComptaCustomerList *(QuarvoComptaCustomerList *)> take;
    };
    const Road roads[] = {
        {"a double click on the row",
         [this](QuarvoComptaCustomerList *list) {
             doubleClickRow(list, durand);
             return list;
         }},
        {"the row menu's \"Modifier\"",
         [this](QuarvoComptaCustomerList *list) {
             chooseModifier(list, durand);
             return list;
         }},
        {"a list closed and opened again",
         [this](QuarvoComptaCustomerList *list) {
             const QPointer<QuarvoComptaCustomerList> closing(list);
             Pages::popUntilRoot(&mainWindow());
             EXPECT_TRUE(waitFor([&] { return closing.isNull(); }));
             QuarvoComptaCustomerList *again = open();
             doubleClickRow(again, durand);
             return again;
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        QuarvoComptaCustomerList *list = open();
        ASSERT_NE(list, nullptr);
        registerHeld(list);

        list = road.take(list);
        EXPECT_EQ(topBody<CustomerEditCustomForm>(), nullptr) << "no customer dialog";
        EXPECT_EQ(topMessageTitle(), QStringLiteral("Modification impossible"));
        EXPECT_EQ(
            topMessageText(),
            QStringLiteral("L'inscription de ce client à l'Urssaf est en cours\u00A0: sa fiche ne "
                           "peut pas être modifiée pour le moment."));
        if (topMessage())
            close();
        list->actions("registration", *list->dataSet().rowOfId(durand));
        EXPECT_EQ(topBody<CustomerEditCustomForm>(), nullptr) << "nor a second registration";

        // The acceptance is told while the list that registered is open.
        server->releaseAnswers(Endpoint::customer);
        const QString told = QStringLiteral("Inscription effectuée\u00A0!!");
        ASSERT_TRUE(
            waitFor([&] { return topMessageTitle() == told || !list->isRegistering(durand); }));
        if (topMessageTitle() == told)
            close();
        EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
        EXPECT_EQ(localCustomerCount(), 1);
        EXPECT_FALSE(list->isRegistering(durand));
        Pages::popUntilRoot(&mainWindow());
        settle();
        server->clearRequests();
    }
}

// While URSSAF's answer is on its way the registration is already kept as in doubt (a kill then
// leaves the doubt behind); the acceptance settles it, a refusal takes it back.
TEST_F(CustomerRoadsTogetherTest, aRegistrationOnItsWayIsKeptInDoubtUntilItsAnswer)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::Reply reply;
        QString told;
        QString idClient;
    };
    const Case cases[] = {
        {"a refusal", durandRefused(), QStringLiteral("Echec de l'inscription"), QString()},
        {"an acceptance", durandAccepted(), QStringLiteral("Inscription effectuée\u00A0!!"),
         QStringLiteral("urssaf-durand")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QuarvoComptaCustomerList *list = open();
        ASSERT_NE(list, nullptr);
        const std::optional<QDateTime> modifiedBefore = localCustomerOf(durand).ModDate;
        server->holdAnswers(Endpoint::customer);
        server->enqueue(Endpoint::customer, c.reply);
        list->actions("registration", *list->dataSet().rowOfId(durand));
        ASSERT_TRUE(waitFor([] { return topBody<CustomerEditCustomForm>() != nullptr; }));
        click(topFrame()->buttonsRow()->button(R::ok));
        settle();
        ASSERT_TRUE(waitFor([this] { return server->requests(Endpoint::customer).size() == 1; }));
        EXPECT_TRUE(localCustomerOf(durand).AtpUnconfirmedRegistrationDate.has_value());

        server->releaseAnswers(Endpoint::customer);
        ASSERT_TRUE(messageShows(c.told));
        if (c.idClient.isEmpty())
            click(topMessage()->button(ModalDialogActionResults::no));
        else
            close();
        settle();
        const CustomerModel local = localCustomerOf(durand);
        EXPECT_FALSE(local.AtpUnconfirmedRegistrationDate.has_value());
        EXPECT_EQ(local.AtpIdClient, c.idClient);
        if (c.idClient.isEmpty()) {
            EXPECT_EQ(local.ModDate, modifiedBefore) << "a refusal changes nothing";
        }
        EXPECT_EQ(localCustomerCount(), 1);
        Pages::popUntilRoot(&mainWindow());
        settle();
        server->clearRequests();
    }
}

// An edit dialog that was open when a registration of the same customer was stored writes
// nothing over it: neither over URSSAF's identifier of the local customer, nor a second local
// customer for a customer that had none.
TEST_F(CustomerRoadsTogetherTest, anEditOpenWhenARegistrationIsStoredWritesNothingOverIt)
{
    struct Case
    {
        const char *what;
        qint64 *customer;
        QString told;
    };
    const Case cases[] = {
        {"a customer with a local record", &durand,
         QStringLiteral(
             "Ce client a été inscrit à l'Urssaf pendant la modification de sa fiche\u00A0: "
             "vos modifications n'ont pas été enregistrées, afin de conserver sa "
             "référence à l'Urssaf.\nOuvrez à nouveau sa fiche pour la modifier.")},
        {"a customer without one", &bernard,
         QStringLiteral("La fiche de ce client a été créée pendant sa modification\u00A0: vos "
                        "modifications n'ont pas été enregistrées.\nOuvrez à nouveau sa fiche "
                        "pour la modifier.")},
    };
    QuarvoComptaCustomerList *list = open();
    ASSERT_NE(list, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = *c.customer;
        doubleClickRow(list, id);
        ASSERT_NE(topBody<CustomerEditCustomForm>(), nullptr);

        // What an accepted registration stores, made meanwhile (from another list).
        CustomerModel registered = localCustomerOf(id);
        if (registered.isEmpty()) {
            registered = validCustomer();
            registered.takeAccountingIdentity(accountingCustomer(id));
        }
        const RegistrationWrites writes = QCoro::waitFor(
            CustomerRegistering::storeAccepted(registered, QStringLiteral("urssaf-meanwhile")));
        ASSERT_TRUE(writes.complete());
        const qint64 count = localCustomerCount();

        click(topFrame()->buttonsRow()->button(R::ok));
        settle();
        ASSERT_TRUE(messageShows(QStringLiteral("Enregistrement impossible")));
        EXPECT_EQ(topMessageText(), c.told);
        close();
        EXPECT_EQ(localCustomerOf(id).AtpIdClient, QStringLiteral("urssaf-meanwhile"));
        EXPECT_EQ(localCustomerCount(), count);
    }
}

} // namespace

// "Supprimer toutes les données" while URSSAF's answer to a registration is on its way is
// refused: the registration is stored once it comes, in the local customer still there.
TEST_F(CustomerRoadsTogetherTest, deletingAllDataDuringARegistrationIsRefused)
{
    QuarvoComptaCustomerList *list = open();
    ASSERT_NE(list, nullptr);
    registerHeld(list);

    const auto wiped = std::make_shared<std::optional<bool>>();
    tasks.push_back(
        [](std::shared_ptr<std::optional<bool>> result, QWidget *context) -> QCoro::Task<> {
            *result = co_await dbDelete::deleteAllDatas(context);
        }(wiped, &mainWindow()));
    ASSERT_TRUE(messageShows(QStringLiteral("Suppression de toutes les données impossible")))
        << topMessageTitle().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("Un envoi à l'Urssaf est en cours")));
    close();
    ASSERT_TRUE(waitFor([&] { return wiped->has_value(); }));
    EXPECT_FALSE(**wiped);
    EXPECT_EQ(localCustomerCount(), 1);

    server->releaseAnswers(Endpoint::customer);
    ASSERT_TRUE(messageShows(QStringLiteral("Inscription effectuée\u00A0!!")));
    close();
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
}
