// Steps 6 and 7: the payment request prepared from "Envoyer vos demandes de paiement" and sent.

#include "tests/e2e/WholeRoad.h"

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/MyApp.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/e2e/AccountingRows.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/support/UrssafMessageRules.h"

#include <QTest>

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

namespace {

// A click in the middle of the row `index` of a grid.
void clickRow(DatasListView *grid, int index)
{
    // The index must be that of an existing row; callers first wait until indexOfId finds their
    // record.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rowRect(index).center().toPoint());
}

// The payment request list of the dialog on top, once its rows are read.
PaymentRequestList *requestList()
{
    using namespace RoadDriver;
    // Looked up again at each poll, since another dialog may still be on top when the wait begins.
    PaymentRequestList *list = nullptr;
    AppHarness::waitUntil([&] {
        list = topBody<PaymentRequestList>();
        return list && list->isLoaded();
    });
    // The result of the wait is not used, so the condition is tested again here: after a timeout
    // the caller gets null, not a list whose rows are still being read.
    return list && list->isLoaded() ? list : nullptr;
}

} // namespace

// Goes through three dialogs opened one after the other from the list (customer, invoice, request
// form), then checks the stored rows. It relies on localCustomer from the registration step and
// sets request and invoiceTotal. The list is left open on purpose: sendThePaymentRequest picks it
// up from the top of the stack.
void WholeRoad::prepareThePaymentRequest()
{
    using namespace RoadDriver;
    SCOPED_TRACE("6. prepare the payment request");
    ASSERT_TRUE(choose(
        app(), {QStringLiteral("Fonctions"), QStringLiteral("Envoyer vos demandes de paiement")}));
    PaymentRequestList *list = requestList();
    ASSERT_NE(list, nullptr);
    // Starting from an empty list is what makes the later wait for a length of 1 prove that this
    // step added the request.
    EXPECT_EQ(list->dataSet().length(), 0);

    // "Ajouter": first the registered customer...
    QWidget *add = list->buttonBar()->itemWidgets().value(0);
    // value(0) yields null when the bar has no item, which this assertion catches before the
    // click.
    ASSERT_NE(add, nullptr);
    click(add);
    QuarvoComptaCustomerList *customers = waitForBody<QuarvoComptaCustomerList>();
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return customers->dataSet().indexOfId(accounting.dubois) >= 0; }));
    // The accounting file holds three customers, but the road has registered just one of them.
    EXPECT_EQ(customers->dataSet().length(), 1) << "only the registered customer";
    clickRow(customers->grid(), customers->dataSet().indexOfId(accounting.dubois));
    // OK is clicked once the list reports the selection, so that it cannot act on an empty one.
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return customers->selectedId() == accounting.dubois; }));
    shoot(QStringLiteral("06-pick-customer"));
    click(customers->buttons()->row()->button(R::ok));

    // ... then its invoice...
    QuarvoComptaAccountingDocumentList *invoices =
        waitForBody<QuarvoComptaAccountingDocumentList>();
    ASSERT_NE(invoices, nullptr);
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return invoices->isLoaded() && invoices->dataSet().indexOfId(accounting.invoice) >= 0;
    }));
    // The accounting file has a second invoice, Leroy's paid one, which must not be offered for
    // this customer.
    EXPECT_EQ(invoices->dataSet().length(), 1);
    clickRow(invoices->grid(), invoices->dataSet().indexOfId(accounting.invoice));
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return invoices->selectedId() == accounting.invoice; }));
    shoot(QStringLiteral("06-pick-invoice"));
    click(invoices->buttons()->row()->button(R::ok));

    // ... and the request's own data: the job nature, the invoice's date as period.
    PaymentRequestEditCustomForm *form = waitForBody<PaymentRequestEditCustomForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->readOnlyFields().isEmpty());
    // The form shows the number padded to five digits, while the database holds the plain integer
    // 1, as checked further down.
    EXPECT_EQ(form->readOnlyFields().first()->value(), QStringLiteral("00001"));
    FieldLineEdit *nature = form->jobTypeField()->editor();
    click(nature);
    // The keys are meant for a field that has the focus, so the click must have taken effect
    // before typing starts.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return nature->hasFocus(); }));
    QTest::keyClicks(nature, QStringLiteral("60"));
    QTest::keyClick(nature, Qt::Key_Return);
    // Typing the code and pressing Return must turn "60" into the full label. The stored
    // CodeServiceType is expected to keep the code alone.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return form->jobTypeField()->text() == QStringLiteral("60 - Ménage - repassage");
    })) << form->jobTypeField()->text().toStdString();
    shoot(QStringLiteral("06-edit"));
    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);
    click(frame->buttonsRow()->button(R::ok));
    // The form has to leave the stack first, since requestList looks for the list in the dialog on
    // top.
    ASSERT_TRUE(closed(form));

    // One request "00001" with the invoice's three lines.
    list = requestList();
    ASSERT_NE(list, nullptr);
    // Waiting for the row in the list comes before the query, so the table is read once the new
    // request has reached the screen.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return list->dataSet().length() == 1; }));
    const QList<RowMap> requests = ownRows(QStringLiteral(
        "SELECT [Id], [RequestNumber], [IdInvoice], [IdCustomer], [CodeServiceType], "
        "[InvoiceAmountTTC], [RequestSend] FROM [PAYMENT_REQUEST] WHERE [Deleted] = 0"));
    ASSERT_EQ(requests.size(), 1);
    const RowMap &stored = requests.first();
    // Kept for the sending step, which finds the row to send and the stored record by this key.
    request = stored.value(u"Id").toLongLong();
    EXPECT_EQ(stored.value(u"RequestNumber").toInt(), 1);
    EXPECT_EQ(stored.value(u"IdInvoice").toLongLong(), accounting.invoice);
    EXPECT_EQ(stored.value(u"IdCustomer").toLongLong(), localCustomer);
    EXPECT_EQ(stored.value(u"CodeServiceType").toString(), QStringLiteral("60"));
    EXPECT_FALSE(stored.value(u"RequestSend").toBool());
    invoiceTotal = stored.value(u"InvoiceAmountTTC").toDouble();
    // Cleaning 25 x 2 = 50, gardening 30 x 1.5 = 45 and childcare 22 x 3 = 66 make 161. The
    // tolerance of half a cent absorbs floating-point rounding.
    EXPECT_NEAR(invoiceTotal, 25 * 2 + 30 * 1.5 + 22 * 3, 0.005);
    // The new request must be selected without a click on its row.
    EXPECT_EQ(list->selectedId(), request);

    const QList<RowMap> lines = ownRows(
        QStringLiteral("SELECT [IdInvoiceDetail], [TotalTTC] FROM [PAYMENT_REQUEST_DETAIL] WHERE "
                       "[IdRequest] = ? AND [Deleted] = 0 ORDER BY [IdInvoiceDetail]"),
        {request});
    // Exactly three, which also keeps the indexes of the loop below within the list.
    ASSERT_EQ(lines.size(), 3);
    // The query sorts by IdInvoiceDetail and the fixture inserted its lines in array order, so
    // comparing by position expects their keys to rise in that order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].value(u"IdInvoiceDetail").toLongLong(), accounting.lines[i]);
    shoot(QStringLiteral("06-prepared"));
    expectNoWidgetTreeFault();
}

// Continues from the list that prepareThePaymentRequest left open and needs its request key, plus
// idClient from the registration. Both accounting snapshots are taken before the click; after the
// two messages are answered, the checks cover the body sent, the program's own record, the
// accounting invoice with its lines, and the list.
void WholeRoad::sendThePaymentRequest()
{
    using namespace RoadDriver;
    SCOPED_TRACE("7. send the payment request");
    PaymentRequestList *list = requestList();
    ASSERT_NE(list, nullptr);
    const QStringList before = accountingRow(QStringLiteral("BOOKDOCUMENT"), accounting.invoice);
    ASSERT_FALSE(before.isEmpty());
    // Filled in the order of accounting.lines, so the same index pairs each line with its earlier
    // state below.
    QList<QStringList> linesBefore;
    for (qint64 line : accounting.lines)
        linesBefore << accountingRow(QStringLiteral("BOOKDOCUMENTDETAIL"), line);

    // "Envoyer" in the request's row, then "Oui".
    const int row = list->dataSet().indexOfId(request);
    ASSERT_GE(row, 0);
    // As with the registration button, the click goes to the grid at the centre of this rectangle.
    const QRectF send = list->grid()->partRect(row, 6, 0);
    ASSERT_FALSE(send.isEmpty());
    QTest::mouseClick(list->grid(), Qt::LeftButton, {}, send.center().toPoint());
    ZuDialogButtons *confirm = message(QStringLiteral("Envoi de la demande de paiement"));
    ASSERT_NE(confirm, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("07-confirm"));
    ASSERT_TRUE(answer(confirm, ModalDialogActionResults::yes));
    // The title has a no-break space before the exclamation marks. message compares titles
    // exactly, so an ordinary space here would end in a timeout.
    ZuDialogButtons *sent = message(QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    ASSERT_NE(sent, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("07-sent"));
    ASSERT_TRUE(answer(sent, ModalDialogActionResults::close));

    // One POST, kept as received, that URSSAF's rules accept, authenticated by the SIRET.
    const QList<UrssafTestServer::Request> posts =
        harness->server().requests(Endpoint::paymentRequest);
    // A single answer to the confirmation must lead to a single POST; a repeated send would fail
    // here.
    ASSERT_EQ(posts.size(), 1);
    const QByteArray body = posts.first().body;
    keep(QStringLiteral("payment-request.json"), body);
    // Compared with an empty list rather than tested for emptiness, so a failure prints the
    // violations.
    EXPECT_EQ(UrssafMessageRules::violations(QString::fromUtf8(body)), QStringList());
    // A search in the raw bytes: it expects no space after the colon, and the closing quote
    // rejects a longer value. The text sought is "complement2":"SIR81234567800015".
    EXPECT_TRUE(
        body.contains(QByteArrayLiteral("\"complement2\":\"SIR") + RoadAccounting::siret + '"'));
    EXPECT_TRUE(body.contains(idClient.toUtf8()));
    // Another literal that must match the test server's answer; it is expected both in the
    // request's record and on the invoice.
    idDemandePaiement = QStringLiteral("0d0e0f00-0000-4000-8000-000000000002");

    // The request stored as sent.
    const RowMap stored =
        ownRow(QStringLiteral("SELECT [RequestSend], [RequestSendDate], [AtpIdDemandePaiement], "
                              "[StatusCode], [StatusLabel] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
               {request});
    // The same column was checked to be false after the preparation, so the change comes from
    // sending.
    EXPECT_TRUE(stored.value(u"RequestSend").toBool());
    EXPECT_FALSE(stored.value(u"RequestSendDate").isNull());
    EXPECT_EQ(stored.value(u"AtpIdDemandePaiement").toString(), idDemandePaiement);
    EXPECT_EQ(stored.value(u"StatusCode").toString(), QStringLiteral("10"));

    // The invoice marked, every other column byte-identical.
    const QStringList after = accountingRow(QStringLiteral("BOOKDOCUMENT"), accounting.invoice);
    // Order matters here too, and any further changed column on the invoice fails the comparison.
    EXPECT_EQ(AccountingRows::changedColumns(before, after),
              (QStringList{QStringLiteral("UrssafApiPaymentRequest"),
                           QStringLiteral("UrssafApiPaymentRequestDate"),
                           QStringLiteral("UrssafApiIdDemandePaiement")}));
    EXPECT_EQ(AccountingRows::valueOf(after, QStringLiteral("UrssafApiPaymentRequest")),
              QStringLiteral("integer:1"));
    EXPECT_EQ(AccountingRows::valueOf(after, QStringLiteral("UrssafApiIdDemandePaiement")),
              QStringLiteral("text:") + idDemandePaiement);
    // Sending marks the invoice alone: its three lines are compared as whole rows and must not
    // differ at all.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accountingRow(QStringLiteral("BOOKDOCUMENTDETAIL"), accounting.lines[i]),
                  linesBefore[i])
            << "invoice line " << i;
    }
    // The record still exists, as the query above has just read it, but the list must have dropped
    // it once sent.
    EXPECT_EQ(list->dataSet().length(), 0) << "out of \"Préparées\"";

    click(list->closeButton()->row()->button(R::close));
    ASSERT_TRUE(noDialog());
    expectNoWidgetTreeFault();
}
