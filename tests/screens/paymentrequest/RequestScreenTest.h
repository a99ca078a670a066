#pragma once

#include "app/data/customer/CustomerModel.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/widgets/dialogs/DialogEnums.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class PaymentRequestEditCustomForm;
class PaymentRequestList;
class SqliteConnection;
class ZuDialogButtons;

// One line of a fixture invoice: unit price without VAT, quantity, VAT rate.
struct InvoiceLine
{
    double price = 50;
    double quantity = 2;
    double vatRate = 20;
};

// A customer of the fixture: registered in the accounting file and linked to a local customer.
struct RegisteredCustomer
{
    qint64 accountingId = -1;
    CustomerModel local;
};

// Fixture of the payment request screens: the dialog fixture (a shown 900 x 700 main window,
// immediate animations, a manual kit clock) in a fresh temporary current folder holding the own
// database (business tables created), the status labels file ("10" Intégrée, "30" Validée,
// "70" Payée), an accounting file "compta.db" made by the fixture builder and opened through
// the accounting link, the URSSAF stand-in with `ApiAccess` pointed at it and connected, a
// valid NOVA number in the settings and "today" fixed at 15 June 2026, 10:00. Everything is
// reset afterwards.
class RequestScreenTest : public DialogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QDateTime today() { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); }

    // An accounting customer with its home-service sale, registered with URSSAF, and its local
    // customer (when `withLocal`).
    RegisteredCustomer addCustomer(const QString &name, const QString &foreName,
                                   bool withLocal = true);
    // An invoice of the accounting customer dated `date`, with these home-service lines.
    qint64 addInvoice(qint64 accountingCustomer, const std::vector<InvoiceLine> &lines,
                      const QDate &date = QDate(2026, 5, 12));
    // A request prepared through the edit dialog's controller from the customer and the
    // invoice, with job nature "10" and the invoice's date as period; its stored row.
    PaymentRequestModel prepare(const RegisteredCustomer &customer, qint64 invoice);
    // A request row written as it is (status fields included); its Id.
    qint64 storeRequest(PaymentRequestModel request);
    // A stored request as the list reads it; an empty model when not listed.
    PaymentRequestModel storedRequest(qint64 id);
    // The lines stored for a request, by Id.
    qint64 lineCount(qint64 idRequest);
    // The rows of a table of the own database, deleted ones included.
    qint64 count(const QString &table);
    // The accounting BOOKDOCUMENT row as stored (every column with its storage class).
    QStringList invoiceSnapshot(qint64 id) { return accounting->rowSnapshot("BOOKDOCUMENT", id); }

    // Drops the URSSAF token (the connection check then fails).
    void disconnectUrssaf();

    // Opens the payment request list dialog on `status` and gives its list once loaded.
    PaymentRequestList *openList(RequestStatus status = RequestStatus::prepare);
    // A click on the row of request `id`, and on the part `part` of its last cell.
    void pressRow(PaymentRequestList *list, qint64 id);
    void pressStatusPart(PaymentRequestList *list, qint64 id, int part = 0);
    void chooseStatus(PaymentRequestList *list, RequestStatus status);
    // Types a code into the edit dialog's job nature and takes the first suggestion.
    static void chooseNature(PaymentRequestEditCustomForm *form, const QString &code);

    // The message dialog on top; null when the top route holds something else.
    static ZuDialogButtons *topMessage();
    // The title and message of the message dialog on top ("" when none).
    static QString topMessageTitle();
    static QString topMessageText();
    // A tap on the button `result` of the message dialog on top.
    void answer(dialogResults result);
    // The frame on top; null when the top route holds no frame.
    static CustomModalDialog *topFrame();
    template <typename T> static T *topBody();

    // Makes the top route the active window, so that focus changes reach its widgets.
    static void activateTopRoute();
    // Presses and releases the left button at `at`, as a click arrives.
    static void clickAt(QWidget *widget, QPointF at);
    // A click on a control that waits for a possible double click (kit clock) before it acts.
    void tap(QWidget *widget);
    void tapAt(QWidget *widget, QPointF at);

    // Runs the event loop until `done` holds or `ms` have passed.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000);

    std::unique_ptr<TempCurrentDir> current;
    std::unique_ptr<AccountingDbBuilder> accounting;
    std::unique_ptr<UrssafTestServer> server;
    std::shared_ptr<SqliteConnection> own;
    qint64 homeService = -1;
    std::vector<QCoro::Task<>> tasks;
};

template <typename T> T *RequestScreenTest::topBody()
{
    settle();
    CustomModalDialog *frame = topFrame();
    return frame ? qobject_cast<T *>(frame->body()) : nullptr;
}
