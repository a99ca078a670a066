/*
 * Prepares what a dashboard test reads and drives the view over it. An accounting file is built
 * and linked through QuarvoCompta, payment requests go into the program's own tables, and a
 * MainView is then made and refreshed. Tests call makeView before refreshAndWait, which uses the
 * view without checking it. AppFlags is shared by the whole process, so it is reset on both sides
 * of each test.
 */
#include "tests/screens/dashboard/DashboardScreenTest.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/schema/database.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppFlags.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QCoro/QCoroTask>
#include <QTest>

void DashboardScreenTest::SetUp()
{
    ScreenTest::SetUp();
    database::checkTable();
    database::updateTable();
    AppFlags::reset();
}

void DashboardScreenTest::TearDown()
{
    // The QPointer is null when no view was made or its parent has already deleted it. A timeout
    // is recorded as a failure, but the teardown still goes on.
    if (view) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->refresher().isRunning(); }, 30000));
        delete view;
    }
    AppFlags::reset();
    ScreenTest::TearDown();
}

QString DashboardScreenTest::accountingFile(const QString &name, const Accounting &content)
{
    const QString file = path(name);
    AccountingDbBuilder db(file);
    AccountingDbBuilder::Transaction transaction(db);
    db.defaultUserFile();
    const qint64 item = db.addItem()
                            .reference(QStringLiteral("MEN"))
                            .description(QStringLiteral("Ménage"))
                            .homeService(true)
                            .price(50)
                            .insert();
    // Ends as the last customer inserted, who gets every invoice: with 2 registered and 1 other,
    // that is C0002, who is not registered.
    qint64 customer = -1;
    for (int at = 0; at < content.registeredCustomers + content.otherCustomers; ++at) {
        CustomerDraft draft =
            db.addCustomer().code(QStringLiteral("C%1").arg(at, 4, 10, QLatin1Char('0')));
        if (at < content.registeredCustomers)
            draft.registered(QStringLiteral("client-%1").arg(at),
                             QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
        customer = draft.insert();
    }
    // An invoice needs a customer, so content that asks for none still gets one, unregistered.
    if (customer < 0)
        customer = db.addCustomer().code(QStringLiteral("C9999")).insert();
    // Offered invoices come first and stay unmarked: with 2 offered and 1 sent, only the third is
    // marked, as DP-2.
    for (int at = 0; at < content.offeredInvoices + content.sentInvoices; ++at) {
        DocumentDraft invoice = db.addInvoice().customer(customer);
        if (at >= content.offeredInvoices)
            invoice.markedSent(QStringLiteral("DP-%1").arg(at),
                               QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
        const qint64 id = invoice.insert();
        db.addLine(id).item(item).price(50).quantity(2).vatRate(20).insert();
    }
    transaction.commit();
    db.close();
    return file;
}

void DashboardScreenTest::connectTo(const QString &name, const Accounting &content)
{
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accountingFile(name, content))));
}

void DashboardScreenTest::storeRequest(const Request &request)
{
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.InvoiceAmountTTC = request.invoiceTTC;
    // An empty status keeps the identifier, sent flag and status code that New() gave; "10" gives
    // DP-10, the same for each request of that status.
    if (!request.status.isEmpty()) {
        model.AtpIdDemandePaiement = QStringLiteral("DP-") + request.status;
        model.RequestSend = true;
        model.StatusCode = request.status;
    }
    model.RequestSendDate = request.sent;
    model.TransfertAmount = request.transfer;
    model.TransfertDate = request.transferDate;
    PaymentRequestDataSet requests;
    requests.addRow(model);
    requests.sqlUpdateCurrent();
}

MainView *DashboardScreenTest::makeView()
{
    delete view;
    view = new MainView(&mainWindow(), &mainWindow());
    // Set before the first build, so that no figure depends on the day the test runs.
    view->datas().today = [] { return QDate(2024, 6, 1); };
    view->setGeometry(mainWindow().rect());
    view->show();
    return view;
}

void DashboardScreenTest::refreshAndWait()
{
    // Counted before the rebuild, so that refreshes which ended earlier do not satisfy the wait.
    const int ended = view->refresher().endedCount();
    AppFlags::dashboardRefreshRequested = true;
    view->rebuild();
    // A refresh reads the two databases on worker threads: on a loaded machine under the
    // sanitizers it takes seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->refresher().endedCount() > ended; }, 30000))
        << "no refresh ended";
    settle();
}
