// Values of the accounting file far larger than any name or number: the lists and labels fed
// from it show their start (or say they cannot be read), and the window never stops answering
// while they come.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/StallProbe.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <functional>

namespace {

// A customer's name far beyond any real one.
const QString hugeName(5 * 1024 * 1024, u'N');

} // namespace

class OversizedValuesTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        for (int invoice = 0; invoice < 3; ++invoice)
            addInvoice(martin.accountingId, {{50, 2, 20}});
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = ? WHERE [Id] = ?"),
                            {hugeName, martin.accountingId});
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = ?"),
                            {hugeName});
    }

    RegisteredCustomer martin;
    std::optional<ModalDialogReturn> result;
};

// The lists fed from the accounting file open over a customer and invoices whose name and
// number are megabytes long: the window keeps answering (a bound far from a loaded machine's
// gaps and from the seconds a whole layout of such a text takes), and each cell shows the start
// of its value.
TEST_F(OversizedValuesTest, theListsOpenWithoutStoppingTheWindow)
{
    struct Opened
    {
        DatasListView *grid = nullptr;
        std::function<bool()> loaded;
        std::function<int()> rows;
        ListScreenParts *parts = nullptr;
    };
    const struct
    {
        const char *name;
        std::function<Opened()> open;
    } lists[] = {
        {"the invoice list",
         [this] {
             tasks.push_back(ShowQuarvoComptaAccountingDocumentListDialog(&mainWindow(), {})
                                 .then([this](ModalDialogReturn r) { result = r; }));
             auto *list = topBody<QuarvoComptaAccountingDocumentList>();
             return list ? Opened{list->grid(), [list] { return list->isLoaded(); },
                                  [list] { return list->dataSet().length(); }, list}
                         : Opened{};
         }},
        {"the customer list",
         [this] {
             tasks.push_back(ShowQuarvoComptaCustomerListDialog(&mainWindow(), {})
                                 .then([this](ModalDialogReturn r) { result = r; }));
             auto *list = topBody<QuarvoComptaCustomerList>();
             return list ? Opened{list->grid(), [list] { return list->isLoaded(); },
                                  [list] { return list->dataSet().length(); }, list}
                         : Opened{};
         }},
    };
    for (const auto &each : lists) {
        SCOPED_TRACE(each.name);
        StallProbe probe;
        probe.start();
        const Opened opened = each.open();
        ASSERT_NE(opened.grid, nullptr);
        ASSERT_TRUE(waitFor(opened.loaded, 120000));
        // Painted with its rows.
        opened.grid->repaint();
        settle();
        probe.stop();
        EXPECT_LT(probe.longestGapMs(), 2000) << "the window stopped answering";
        // The rows with the start of each value, or what could not be read said over the list.
        if (opened.rows() == 0) {
            EXPECT_TRUE(opened.parts->notice()->text().contains(QStringLiteral("trop grande")))
                << opened.parts->notice()->text().toStdString();
        }
        for (int row = 0; row < opened.rows(); ++row) {
            for (const BodyCellListView &cell : opened.grid->controller()->rowChild(row).cells)
                EXPECT_LT(cell.text.size(), 1000)
                    << "a cell lays out " << cell.text.size() << " characters";
        }
        pressKey(Qt::Key_Escape);
        settle();
    }
}

// The edit dialog of a request made from such an invoice shows the start of its number, and
// opens without stopping the window.
TEST_F(OversizedValuesTest, theRequestEditShowsTheStartOfTheInvoiceNumber)
{
    QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
    invoices.idCustomer = martin.accountingId;
    ASSERT_GE(invoices.fill(), 1);
    const QuarvoComptaAccountingDocumentModel invoice = invoices.rows()[0];
    ASSERT_EQ(invoice.DocumentRef.size(), hugeName.size());

    StallProbe probe;
    probe.start();
    tasks.push_back(ShowPaymentRequestEdit(&mainWindow(),
                                           {.customerDatas = martin.local, .invoiceDatas = invoice})
                        .then([this](ModalDialogReturn r) { result = r; }));
    auto *form = topBody<PaymentRequestEditCustomForm>();
    ASSERT_NE(form, nullptr);
    form->repaint();
    settle();
    probe.stop();
    EXPECT_LT(probe.longestGapMs(), 2000) << "the window stopped answering";
    for (ZuInputText *field : form->readOnlyFields())
        EXPECT_LT(field->value().size(), 1000)
            << "a box lays out " << field->value().size() << " characters";
    EXPECT_TRUE(form->readOnlyFields()[5]->value().startsWith(QStringLiteral("NNNN")));
}
