/*
 * Shared steps for the payment request screen tests: they fill the accounting file and the local
 * database, open the list and edit dialogs, click through them and read back what was stored. Data
 * can go from addCustomer to addInvoice to prepare, which saves a request through the edit
 * controller and returns its stored row. Helpers that open a dialog keep its running task in
 * `tasks` and return the widget found on top, so the test goes on while the dialog is open. The
 * label folder, the customer picker and the window registry outlive a single test, so TearDown
 * clears them.
 */
#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/shell/AppFlags.h"
#include "common/administration/SapRequestStatus.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

const char *const statusLabels = R"([
{"code":"10","title":"Intégrée","description":"Reçue."},
{"code":"30","title":"Validée","description":"Validée par le client."},
{"code":"70","title":"Payée","description":"Payée au prestataire."}
])";

} // namespace

void RequestScreenTest::SetUp()
{
    AccountingScreenTest::SetUp();
    PaymentRequestList::setRegisteredCustomerPicker({});
    registerWindows({QStringLiteral("payment_request_list"), QStringLiteral("payment_request_edit"),
                     QStringLiteral("payment_request_detail")});
    setting::data->company.numnova = QStringLiteral("123456789");
    setting::data->company.numsiret = QStringLiteral("12345678900012");

    // QFile creates the file but not its folders, so the path is made first. The folder is set
    // before filePath() is asked, since the file must land where SapRequestStatus looks for it.
    QDir(current->path()).mkpath(QStringLiteral("ressources/json"));
    SapRequestStatus::setFolder(current->path());
    QFile labels(SapRequestStatus::filePath());
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    labels.write(statusLabels);
    labels.close();
}

void RequestScreenTest::TearDown()
{
    SapRequestStatus::setFolder(QString());
    AccountingScreenTest::TearDown();
    PaymentRequestList::setRegisteredCustomerPicker({});
    // Every entry is closed, not only the three SetUp registered, so windows a derived fixture
    // registers go too.
    for (const Windows &entry : WindowsManager::instance().entries())
        WindowsManager::instance().close(entry.id);
}

void RequestScreenTest::reloadAndWait(PaymentRequestList *list)
{
    list->reload();
    EXPECT_TRUE(waitFor([list] { return list->followsCaughtUp(); }));
}

RegisteredCustomer RequestScreenTest::addCustomer(const QString &name, const QString &foreName,
                                                  bool withLocal)
{
    RegisteredCustomer customer;
    // For the name Martin this gives the id urssaf-martin and, below, the code C-MAR. Two names
    // with the same first three letters get the same code.
    const QString idClient = QStringLiteral("urssaf-") + name.toLower();
    customer.accountingId = accounting->addCustomer()
                                .code(QStringLiteral("C-") + name.left(3).toUpper())
                                .person(QStringLiteral("Madame"), name, foreName)
                                .registered(idClient, QDateTime(QDate(2026, 5, 2), QTime(9, 0)))
                                .insert();
    if (!withLocal)
        return customer;
    CustomerModel local = CustomerHelper::New();
    local.IdCustomerQVO = customer.accountingId;
    local.Civility = QStringLiteral("Madame");
    local.CivilityCode = 2;
    local.LastName = name;
    local.FirstName = foreName;
    local.DateOfBirth = QDateTime(QDate(1980, 4, 12), QTime(0, 0));
    local.AtpIdClient = idClient;
    local.AddressNo = QStringLiteral("12");
    local.AddressType = QStringLiteral("Rue");
    local.Address = QStringLiteral("de la Paix");
    local.PostCode = QStringLiteral("75011");
    local.City = QStringLiteral("Paris");
    local.Id = CustomerUtils::insertAsync(local);
    customer.local = CustomerUtils::getAsync({.id = local.Id});
    return customer;
}

qint64 RequestScreenTest::addInvoice(qint64 accountingCustomer,
                                     const std::vector<InvoiceLine> &lines, const QDate &date)
{
    const qint64 invoice =
        accounting->addInvoice().customer(accountingCustomer).date(date).insert();
    // A line left at its defaults is 50 x 2 = 100 before VAT, 120 with the 20 % rate. An empty
    // list leaves an invoice without lines.
    for (const InvoiceLine &line : lines)
        accounting->addLine(invoice)
            .item(homeService)
            .price(line.price)
            .quantity(line.quantity)
            .vatRate(line.vatRate)
            .insert();
    return invoice;
}

PaymentRequestModel RequestScreenTest::prepare(const RegisteredCustomer &customer, qint64 invoice)
{
    QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
    EXPECT_EQ(invoices.fill({.id = invoice}), 1);
    return prepareFrom(customer, invoices.row());
}

PaymentRequestModel
RequestScreenTest::prepareFrom(const RegisteredCustomer &customer,
                               const QuarvoComptaAccountingDocumentModel &invoice)
{
    // The controller is driven without its dialog. load() comes first, the service type is set on
    // the request after it, and readInvoice() must have ended before save() stores the result.
    PaymentRequestEdit edit(customer.local, invoice);
    edit.load();
    edit.request()->CodeServiceType = QStringLiteral("10");
    EXPECT_TRUE(QCoro::waitFor(edit.readInvoice()));
    const qint64 id = edit.save();
    // -1 means the save failed; the controller's error text then goes into the test output.
    EXPECT_NE(id, -1) << edit.saveError.toStdString();
    return storedRequest(id);
}

qint64 RequestScreenTest::storeRequest(PaymentRequestModel request)
{
    PaymentRequestDataSet requests;
    return requests.sqlUpdateRow(request);
}

PaymentRequestModel RequestScreenTest::storedRequest(qint64 id)
{
    PaymentRequestDataSet requests;
    return requests.fill({.id = id}) > 0 ? requests.rows()[0] : PaymentRequestModel();
}

qint64 RequestScreenTest::lineCount(qint64 idRequest)
{
    return own
        ->query(QStringLiteral("SELECT COUNT(*) AS n FROM [PAYMENT_REQUEST_DETAIL] WHERE "
                               "[IdRequest] = ?"),
                {idRequest})
        .first()
        .value(u"n")
        .toLongLong();
}

qint64 RequestScreenTest::count(const QString &table)
{
    // SQL can bind values but not table names, so the name is put into the text between brackets;
    // pass only a plain table name.
    return own->query(QStringLiteral("SELECT COUNT(*) AS n FROM [%1]").arg(table))
        .first()
        .value(u"n")
        .toLongLong();
}

PaymentRequestList *RequestScreenTest::openList(RequestStatus status)
{
    // The task ends when the dialog closes, so it is kept rather than waited for: waiting here
    // would block before the test could use the list.
    tasks.push_back(
        ShowPaymentRequestListDialog(&mainWindow(), status).then([](ModalDialogReturn) {}));
    auto *list = topBody<PaymentRequestList>();
    EXPECT_NE(list, nullptr);
    if (list) {
        EXPECT_TRUE(waitFor([list] { return list->isLoaded(); }));
    }
    return list;
}

void RequestScreenTest::pressRow(PaymentRequestList *list, qint64 id)
{
    const int index = list->dataSet().indexOfId(id);
    // An ASSERT leaves only this helper. The calling test goes on unless it checks for the failure
    // itself.
    ASSERT_GE(index, 0);
    tapAt(list->grid(), list->grid()->rowRect(index).center());
}

void RequestScreenTest::pressStatusPart(PaymentRequestList *list, qint64 id, int part)
{
    const int index = list->dataSet().indexOfId(id);
    ASSERT_GE(index, 0);
    // The status cell has index 3 in widget mode and 6 otherwise; a change to the list's columns
    // must be followed here.
    const int cell = list->options().listMode == RequestListMode::widget ? 3 : 6;
    const QRectF at = list->grid()->partRect(index, cell, part);
    // An empty rectangle gives no place to click, and its centre could fall on something else, so
    // the helper stops here.
    ASSERT_FALSE(at.isEmpty());
    clickAt(list->grid(), at.center());
    settle();
}

void RequestScreenTest::chooseStatus(PaymentRequestList *list, RequestStatus status)
{
    ZuSlidingSegmentedControl *filter = list->statusFilter();
    // The status value is used as the segment number, so the filter's segments must stay in the
    // order of RequestStatus.
    clickAt(filter, filter->segmentRect(int(status)).center());
    settle();
}

void RequestScreenTest::chooseNature(PaymentRequestEditCustomForm *form, const QString &code)
{
    FieldLineEdit *editor = form->jobTypeField()->editor();
    editor->setFocus();
    settle();
    // Selecting the old text makes the typed code replace it. The settle() before Return lets the
    // suggestions appear, since Return takes the one offered.
    editor->selectAll();
    QTest::keyClicks(editor, code);
    settle();
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

PaymentRequestEditCustomForm *
RequestScreenTest::openRequestEdit(PaymentRequestEditArgs args,
                                   std::optional<ModalDialogReturn> &result)
{
    // `result` is captured by reference and filled when the dialog closes, so the caller's
    // variable must live until then.
    tasks.push_back(
        ShowPaymentRequestEdit(&mainWindow(), std::move(args)).then([&result](ModalDialogReturn r) {
            result = r;
        }));
    auto *form = topBody<PaymentRequestEditCustomForm>();
    activateTopRoute();
    settle();
    return form;
}

ZuIcon *RequestScreenTest::barButton(PaymentRequestList *list, int position)
{
    QList<ZuIcon *> icons;
    for (QWidget *item : list->buttonBar()->itemWidgets())
        if (auto *icon = qobject_cast<ZuIcon *>(item))
            icons << icon;
    // value() gives null for a position outside the list, where operator[] would not be valid:
    // with four icons, positions 0 to 3 give a button and 4 gives null.
    return icons.value(position);
}

ZuDialogButtons *RequestScreenTest::topMessage()
{
    settle();
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

QString RequestScreenTest::topMessageTitle()
{
    ZuDialogButtons *message = topMessage();
    // A dialog without a title widget gives an empty text too, so an empty result does not prove
    // that no message is open.
    return message && message->titleText() ? message->titleText()->text() : QString();
}

QString RequestScreenTest::topMessageText()
{
    ZuDialogButtons *message = topMessage();
    return message && message->messageText() ? message->messageText()->text() : QString();
}

// The button is looked up by its result, not its label, and clicked at its centre. settle() then
// lets what the answer starts run before the test goes on.
void RequestScreenTest::answer(ModalDialogActionResults result)
{
    ZuDialogButtons *message = topMessage();
    ASSERT_NE(message, nullptr) << "no message dialog";
    DialogButton *button = message->button(result);
    ASSERT_NE(button, nullptr) << "no such button";
    clickAt(button, button->rect().center());
    settle();
}
