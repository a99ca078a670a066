/*
 * Drives the accounting customer list dialog for the tests: it writes the customers, opens the
 * dialog, clicks and types in it, and reads back its rows and the message shown above it. SetUp
 * stores the customers' ids, and the click helpers turn an id into the row's present index and
 * then into a rectangle to click. Opening a list keeps its task in the fixture, and the callback
 * fills the shared result once the dialog ends. The two URSSAF replies and the locally stored
 * Durand serve the tests that queue or hold the server's answers.
 */
#include "tests/screens/customer/CustomerListScreenTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QTest>

bool entryOpen(const QString &id)
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(id);
    // An unknown id gives a negative index, so the sign is tested before the entries are indexed.
    return index >= 0 && registry.entries()[index].isOpen;
}

void CustomerListScreenTest::SetUp()
{
    CustomerScreenTest::SetUp();
    // Added in an order that is neither by name (Bernard, Durand, Martin) nor by code (Martin,
    // Durand, Bernard), so rows left unsorted would be noticed.
    durand = addAccountingCustomer("C002", "Monsieur", "Durand", "Paul");
    bernard = addAccountingCustomer("C003", "Madame", "Bernard", "Alice");
    martin = addAccountingCustomer("C001", "Madame", "Martin", "Zoé");
    accounting->execute("UPDATE [CUSTOMER] SET [PostCode] = '69001', [City] = 'Lyon', "
                        "[UrssafApiRegistration] = 1, [UrssafApiIdClient] = 'urssaf-m', "
                        "[UrssafApiRegistrationDate] = '2026-05-02 09:00:00.000' "
                        "WHERE [Id] = ?",
                        {martin});
}

QuarvoComptaCustomerList *CustomerListScreenTest::open(CustomerListDialogOptions options)
{
    // The callback writes the result when the dialog ends, so a test that opens a second list
    // resets it first or it would read the earlier answer.
    tasks.push_back(ShowQuarvoComptaCustomerListDialog(&mainWindow(), options)
                        .then([this](ModalDialogReturn r) { result = r; }));
    auto *list = topBody<QuarvoComptaCustomerList>();
    EXPECT_NE(list, nullptr);
    // The customers come from the accounting worker, off the interface thread.
    if (list) {
        EXPECT_TRUE(waitFor([list] { return list->isLoaded(); }));
    }
    return list;
}

QStringList CustomerListScreenTest::shownNames(QuarvoComptaCustomerList *list)
{
    QStringList names;
    for (const QuarvoComptaCustomerModel &row : list->dataSet().rows())
        names << row.Name;
    return names;
}

void CustomerListScreenTest::pressRow(QuarvoComptaCustomerList *list, qint64 id)
{
    // Looked up at the moment of the click, since a sort or a filter moves the rows. A row
    // filtered out fails here, which leaves this helper but not the calling test.
    const int index = list->dataSet().indexOfId(id);
    ASSERT_GE(index, 0);
    clickAt(list->grid(), list->grid()->rowRect(index).center());
}

void CustomerListScreenTest::pressRegistrationPart(QuarvoComptaCustomerList *list, qint64 id,
                                                   int part)
{
    const int index = list->dataSet().indexOfId(id);
    ASSERT_GE(index, 0);
    // Column 3 is the registration cell; its part 0 is the "Inscrire" button for Durand.
    const QRectF at = list->grid()->partRect(index, 3, part);
    ASSERT_FALSE(at.isEmpty());
    clickAt(list->grid(), at.center());
    settle();
}

void CustomerListScreenTest::chooseFilter(QuarvoComptaCustomerList *list,
                                          CustomersListRegistrationStates state)
{
    ZuSlidingSegmentedControl *filter = list->registrationFilter();
    // The state's number serves as the segment's position, so the enum and the segments must keep
    // the same order.
    clickAt(filter, filter->segmentRect(int(state)).center());
    settle();
}

void CustomerListScreenTest::typeSearch(QuarvoComptaCustomerList *list, const QString &text)
{
    typeInSearchBox(list->searchBox(), text);
}

QWidget *CustomerListScreenTest::button(QuarvoComptaCustomerList *list,
                                        ModalDialogActionResults result)
{
    return list->buttons()->row()->button(result);
}

ZuDialogButtons *CustomerListScreenTest::topMessage()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

QString CustomerListScreenTest::topMessageTitle()
{
    ZuDialogButtons *message = topMessage();
    return message && message->titleText() ? message->titleText()->text() : QString();
}

QString CustomerListScreenTest::topMessageText()
{
    ZuDialogButtons *message = topMessage();
    return message && message->messageText() ? message->messageText()->text() : QString();
}

UrssafTestServer::Reply CustomerListScreenTest::durandRefused()
{
    return {.status = 400,
            .body = R"({"code":"ERR_NOM","message":"Nom erroné","description":"Nom erroné"})"};
}

UrssafTestServer::Reply CustomerListScreenTest::durandAccepted()
{
    return {.body = R"({"idClient":"urssaf-durand"})"};
}

void CustomerListScreenTest::storeDurandForHeldAnswers()
{
    ApiAccess.transferTimeout = std::chrono::seconds(120);
    CustomerModel local = validCustomer();
    local.IdCustomerQVO = durand;
    // Made for Durand's accounting record, which it keeps (the person's names differ).
    local.takeAccountingIdentity(accountingCustomer(durand));
    // The insert comes first because its return value, the local customer's id, is what the
    // identity is kept under.
    CustomerUtils::keepAccountingIdentity(CustomerUtils::insertAsync(local), local);
}
