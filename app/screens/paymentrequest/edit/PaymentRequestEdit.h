#pragma once

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"
#include "app/data/accounting/worker/AccountingRead.h"
#include "app/data/customer/CustomerModel.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "common/administration/SapJobType.h"
#include "common/core/lists/FlagLists.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// What the save needs from the accounting file, read beforehand off the interface thread.
struct PaymentRequestInvoiceRead
{
    // The request's invoice as the accounting file offers it now; none when it no longer is
    // or when the linked file holds another company's invoice under its Id (a new request's
    // invoice is not read again).
    std::optional<QuarvoComptaAccountingDocumentModel> offered;
    // Its lines, when the request takes them (a new request, or an invoice still offered).
    RowList<QuarvoComptaAccountingDocumentDetailModel> lines;
};

// The controller of the payment request edit dialog (no display of its own): the one request
// being prepared (the data set's current row: a copy of a stored request, or a new one made
// from a customer and an invoice), the job natures, the error flags and the save.
class PaymentRequestEdit
{
public:
    PaymentRequestEdit(std::optional<CustomerModel> customer,
                       std::optional<QuarvoComptaAccountingDocumentModel> invoice);

    // The job natures, then the one row: a copy of `request` when it is not empty, else a new
    // request from the customer and the invoice when both are given, else a blank request.
    void load(const std::optional<PaymentRequestModel> &request = std::nullopt);
    // Adds a new request filled from the customer and the invoice (when both are given).
    void setQVODatas();
    // Whether the request may be saved: a known job nature ("jobtype"), then, only with a
    // valid nature, a service period within one calendar month ("servicedates": same year and
    // month; a missing date counts as today). The flags stay set only in `checkMode`.
    bool check();
    // In `checkMode` (once OK has checked): the request judged again as check() judges it, so
    // that a field corrected loses its flag and its error text.
    void judgeAgain();
    // Reads what save() needs from the accounting file on the accounting worker,
    // so that the window never waits for the accounting program's lock; save() then uses it.
    // False when a newer read took over (that one's save is the one to make).
    QCoro::Task<bool> readInvoice();
    // check(), then the request and its lines written in one transaction. Gives the saved Id,
    // or -1 when the check fails or nothing could be written (`saveError` then says why).
    // Uses what readInvoice() read, and nothing else of the accounting file: a new request
    // without it is not saved; a stored one keeps its amounts.
    qint64 save();

    // The request being prepared (the data set's current row); null before load.
    PaymentRequestModel *request() { return dataSet.datarow(); }

    std::optional<CustomerModel> customer;
    std::optional<QuarvoComptaAccountingDocumentModel> invoice;
    SapJobType jobTypes;
    PaymentRequestDataSet dataSet;
    bool checkMode = false;
    BoolStrucList errors;
    qint64 savedId = -1;
    // The last readInvoice(); none before one.
    std::optional<AccountingRead<PaymentRequestInvoiceRead>> invoiceRead;
    // Why the last save wrote nothing, in French; empty after a save that wrote.
    QString saveError;
    // The last save found the stored request sent or deleted since it was read: no save can
    // ever succeed.
    bool noLongerPrepared = false;
};
