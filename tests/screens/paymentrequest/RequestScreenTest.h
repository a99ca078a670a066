#pragma once

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/customer/CustomerModel.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/widgets/dialogs/DialogEnums.h"
#include "tests/screens/support/AccountingScreenTest.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class PaymentRequestEditCustomForm;
class PaymentRequestList;
class ZuDialogButtons;
class ZuIcon;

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

// Fixture of the payment request screens: the accounting screen fixture with the status labels
// file ("10" Intégrée, "30" Validée, "70" Payée), a valid NOVA number in the settings and the
// payment request dialogs registered (and closed afterwards).
class RequestScreenTest : public AccountingScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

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
    // The same from the invoice as a list gave it.
    PaymentRequestModel prepareFrom(const RegisteredCustomer &customer,
                                    const QuarvoComptaAccountingDocumentModel &invoice);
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

    // The payment request dialog opened with `args` as the list opens it, active; its form (null
    // when none shows). `result` receives what it closes with once it closes.
    PaymentRequestEditCustomForm *openRequestEdit(PaymentRequestEditArgs args,
                                                  std::optional<ModalDialogReturn> &result);
    // Opens the payment request list dialog on `status` and gives its list once loaded.
    PaymentRequestList *openList(RequestStatus status = RequestStatus::prepare);
    // A click on the row of request `id`, and on the part `part` of its last cell.
    void pressRow(PaymentRequestList *list, qint64 id);
    void pressStatusPart(PaymentRequestList *list, qint64 id, int part = 0);
    void chooseStatus(PaymentRequestList *list, RequestStatus status);
    // Reads the list's rows again, as its host's rebuild asks, and waits until they show (they
    // are read off the interface thread).
    static void reloadAndWait(PaymentRequestList *list);
    // The bar's buttons "add", "edit", "delete", "show" by position (the divider left out).
    static ZuIcon *barButton(PaymentRequestList *list, int position);
    // Types a code into the edit dialog's job nature and takes the first suggestion.
    static void chooseNature(PaymentRequestEditCustomForm *form, const QString &code);

    // The message dialog on top; null when the top route holds something else.
    static ZuDialogButtons *topMessage();
    // The title and message of the message dialog on top ("" when none).
    static QString topMessageTitle();
    static QString topMessageText();
    // A tap on the button `result` of the message dialog on top.
    void answer(ModalDialogActionResults result);
    template <typename T> static T *topBody();

    // Runs the event loop until `done` holds or `ms` have passed.
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        return waitUntil(done, ms);
    }
};

template <typename T> T *RequestScreenTest::topBody()
{
    settle();
    CustomModalDialog *frame = topFrame();
    return frame ? qobject_cast<T *>(frame->body()) : nullptr;
}
