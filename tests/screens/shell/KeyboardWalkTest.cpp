// Every form and list screen walked with Tab and Shift+Tab as a keyboard user does: each
// control that takes the focus is reached once per cycle, none is skipped, no subset loops, and
// a grid is left as any other control.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "tests/screens/shell/AllScreensTest.h"
#include "tests/screens/support/TabWalk.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>

#include <functional>

namespace {

// Waits until no list of the dialog on top shows its busy indicator any more.
bool listsLoaded(QWidget *root)
{
    for (auto *grid : root->findChildren<DatasListView *>()) {
        if (!grid->isVisible())
            continue;
        if (auto *requests = qobject_cast<PaymentRequestList *>(grid->parentWidget());
            requests && !requests->isLoaded())
            return false;
    }
    return true;
}

} // namespace

class KeyboardWalkTest : public AllScreensTest
{
protected:
    void SetUp() override
    {
        AllScreensTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        invoice = addInvoice(martin.accountingId, {{50, 2, 20}});
        prepare(martin, invoice);
        unused = addInvoice(martin.accountingId, {{30, 1, 10}});
    }

    QuarvoComptaCustomerModel accountingCustomer()
    {
        QuarvoComptaCustomerDataSet customers;
        customers.idFilter = martin.accountingId;
        return customers.fill() > 0 ? customers.rows()[0] : QuarvoComptaCustomerModel();
    }
    QuarvoComptaAccountingDocumentModel offered(qint64 id)
    {
        QuarvoComptaAccountingDocumentDataSet invoices;
        return invoices.fill({.id = id}) > 0 ? invoices.rows()[0]
                                             : QuarvoComptaAccountingDocumentModel();
    }

    // Opens a screen through `show` (its road kept running), waits for its rows, and walks it:
    // in the order `order` gives when there is one, else in any order from the control that
    // holds the focus when the screen opens.
    using Show = std::function<QCoro::Task<>()>;
    using Order = std::function<QList<QWidget *>(QWidget *body)>;
    void walk(const QString &name, const Show &show, const Order &order)
    {
        SCOPED_TRACE(name.toStdString());
        tasks.push_back(show());
        settle();
        ModalRoute *route = ModalRoute::top();
        ASSERT_NE(route, nullptr);
        activateTopRoute();
        ASSERT_TRUE(waitFor([route] { return listsLoaded(route); }));
        settle();
        QList<QWidget *> expected = tabControls(route);
        ASSERT_FALSE(expected.isEmpty());
        if (order) {
            const QList<QWidget *> ordered = order(topFrame()->body());
            EXPECT_EQ(describeControls(ordered).size(), expected.size())
                << "the order names every control: "
                << describeControls(expected).join(QStringLiteral("; ")).toStdString();
            expected = ordered;
        } else if (QWidget *focus = PersonTyping::target(); focus && route->isAncestorOf(focus)) {
            // The walk starts where the screen puts the focus.
            expected.move(expected.indexOf(tabControlOf(focus)), 0);
        }
        PersonTyping typing(clock());
        expectTabCycle(typing, name, expected, bool(order));
        Pages::popUntilRoot(&mainWindow());
        settle();
    }

    RegisteredCustomer martin;
    qint64 invoice = -1;
    qint64 unused = -1;
    FakeFileDialogService fileDialogs;
};

TEST_F(KeyboardWalkTest, everyFormAndListIsWalkedWholeByTab)
{
    const auto ignore = [](ModalDialogReturn) {};
    // The customer form: row by row, left to right.
    const Order customerRows = [](QWidget *body) {
        auto *form = qobject_cast<CustomerEditCustomForm *>(body);
        QList<QWidget *> order;
        if (!form)
            return order;
        for (const char *name : {"civility",
                                 "lastname",
                                 "usename",
                                 "firstname",
                                 "dateofbirth",
                                 "cityofbirth",
                                 "countryofbirth",
                                 "phone",
                                 "email",
                                 "addressno",
                                 "addressrepeatindex",
                                 "addresstype",
                                 "address",
                                 "addresscomplement",
                                 "addressname",
                                 "addresscity",
                                 "addresscountry",
                                 "bankholder",
                                 "bankiban",
                                 "bankbic"})
            order << tabControls(form->field(QLatin1String(name)));
        return order;
    };
    struct Screen
    {
        QString name;
        Show show;
        Order order;
    };
    const Screen screens[] = {
        {"payment request edit dialog",
         [&] {
             return ShowPaymentRequestEdit(&mainWindow(), {.customerDatas = martin.local,
                                                           .invoiceDatas = offered(unused)})
                 .then(ignore);
         },
         {}},
        {"payment request list",
         [&] { return ShowPaymentRequestListDialog(&mainWindow()).then(ignore); },
         {}},
        {"customer registration dialog",
         [&] {
             return ShowCustomerEdit(&mainWindow(), std::nullopt, accountingCustomer(),
                                     {.isRegistration = true})
                 .then(ignore);
         },
         customerRows},
        {"customer list",
         [&] { return ShowQuarvoComptaCustomerListDialog(&mainWindow()).then(ignore); },
         {}},
        {"customer list, select mode",
         [&] {
             return ShowQuarvoComptaCustomerListDialog(
                        &mainWindow(),
                        {.initialRegistrationState = CustomersListRegistrationStates::registered,
                         .selectDialog = true,
                         .width = 800})
                 .then(ignore);
         },
         {}},
        {"invoice list, select mode",
         [&] {
             return ShowQuarvoComptaAccountingDocumentListDialog(
                        &mainWindow(),
                        {.idCustomer = martin.accountingId, .selectDialog = true, .width = 800})
                 .then(ignore);
         },
         {}},
        {"URSSAF search", [&] { return ShowAtpSearchDialog(&mainWindow()).then(ignore); }, {}},
        {"settings",
         [&] { return ShowSettingDialog(&mainWindow(), &fileDialogs).then(ignore); },
         {}},
        {"URSSAF credentials, connected",
         [&] { return ShowUrssafLoginEditDialog(&mainWindow()).then(ignore); },
         {}},
        {"URSSAF credentials, not connected",
         [&] {
             disconnectUrssaf();
             return ShowUrssafLoginEditDialog(&mainWindow()).then(ignore);
         },
         {}},
    };
    for (const Screen &screen : screens)
        walk(screen.name, screen.show, screen.order);
}
