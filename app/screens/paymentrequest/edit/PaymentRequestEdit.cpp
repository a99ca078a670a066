/*
 * Prepares one payment request, judges it and saves it, with the reading of the accounting file
 * kept apart from the save. load() comes first: it puts in the data set the single row that
 * check(), readInvoice() and save() work on. readInvoice() leaves its result in `invoiceRead`,
 * from which save() takes the invoice's lines and, for a stored request, its current amounts.
 * Whether the request counts as new depends on the `invoice` given to the constructor, not on what
 * load() received. Known failures of the save end as French text in `saveError`.
 */
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/PreparedRequestState.h"
#include "app/data/paymentrequest/UnusableAmountError.h"
#include "app/data/paymentrequestdetail/PaymentRequestSave.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/widgets/calendar/Today.h"

#include <QDebug>

namespace {

const QString jobType = QStringLiteral("jobtype");
const QString serviceDates = QStringLiteral("servicedates");

void warnEdit(const QString &operation, const std::exception &error)
{
    // noquote() prints the message as it is, without the quotes and escapes qWarning() puts around
    // a QString.
    qWarning().noquote() << QStringLiteral("**ERROR (PaymentRequestEdit.%1) => ").arg(operation) +
                                QString::fromUtf8(error.what());
}

// The year and month of a date of the form; a missing one is today's, as the date span shows.
QDate monthOf(const std::optional<QDateTime> &date)
{
    const QDate day = date && date->isValid() ? date->date() : Today::now().date();
    // With the day set to 1, comparing two results compares year and month at once: 3 and 28 March
    // 2024 are equal, while March 2023 and March 2024 differ.
    return QDate(day.year(), day.month(), 1);
}

} // namespace

PaymentRequestEdit::PaymentRequestEdit(std::optional<CustomerModel> customer,
                                       std::optional<QuarvoComptaAccountingDocumentModel> invoice)
    : customer(std::move(customer))
    , invoice(std::move(invoice))
{
    errors.add(jobType);
    errors.add(serviceDates);
}

void PaymentRequestEdit::load(const std::optional<PaymentRequestModel> &request)
{
    // Without the file no code exists: OK then always fails on the job nature.
    if (QString error; !jobTypes.load(&error))
        qWarning().noquote() << "**ERROR (PaymentRequestEdit.load) =>" << error;
    // Loading again replaces the row instead of adding a second one.
    dataSet.clear();
    // A stored request wins over the customer and the invoice, even when all three are given.
    if (request && request->isNotEmpty())
        dataSet.addRow(PaymentRequestHelper::New(*request));
    else if (customer && invoice)
        setQVODatas();
    else
        dataSet.addRow(PaymentRequestHelper::New());
}

void PaymentRequestEdit::setQVODatas()
{
    dataSet.addRow(PaymentRequestHelper::New());
    if (!customer || !invoice)
        return;
    // Fills the row just added, so it relies on addRow() making that row the current one.
    PaymentRequestModel &row = *dataSet.datarow();
    row.IdCustomer = customer->Id;
    row.IdInvoice = invoice->Id;
    row.AtpInvoiceKey = invoice->IdKey;
    try {
        row.RequestNumber = PaymentRequestUtils::newNumber();
    } catch (const SqlError &error) {
        // The save then fails on the same database.
        warnEdit(QStringLiteral("setQVODatas"), error);
    }
    row.RequestSend = false;
    row.RequestSendDate = QDateTime::currentDateTime();
    row.AtpIdDemandePaiement.clear();
    row.AtpIdClient = customer->AtpIdClient;
    row.AtpIdTiersFacturation.clear();
    row.CustomerDateOfBirth = customer->DateOfBirth;
    row.InvoiceNo = invoice->DocumentRef;
    row.InvoiceDate = invoice->DocumentDate;
    // Both ends of the service period start on the same date, so a new request meets the one-month
    // rule of check() unless that date is invalid.
    row.BeginDate = invoice->DocumentDate;
    row.EndDate = invoice->DocumentDate;
    // The advance and the totals are copied once here. save() refreshes them only for a stored
    // request, so a new one is saved with the values it has in this row.
    row.AdvanceDate = invoice->PaymentLastDate;
    row.AdvanceAmount = invoice->PaymentTotalTTC;
    row.InvoiceAmountHT = invoice->TotalHT;
    row.InvoiceAmountTTC = invoice->TotalTTC;
    row.CodeServiceType.clear();
    row.CodeActivity.clear();
}

bool PaymentRequestEdit::check()
{
    // Needed before judging: the dates are not looked at when the job nature is wrong, so their
    // flag from an earlier check would otherwise stay.
    errors.allToFalse();
    const PaymentRequestModel *row = request();
    if (!row)
        return false;
    errors.set(jobType, !jobTypes.codeExist(row->CodeServiceType));
    // URSSAF takes a service period within one calendar month: year and month compared. A date
    // typed that is no date (the field says so) is never taken.
    const auto notADate = [](const std::optional<QDateTime> &date) {
        // monthOf() takes an invalid date for today, so without this test two invalid dates would
        // pass as the same month. A missing date is accepted.
        return date && !date->isValid();
    };
    // Only one error is flagged at a time, the job nature first. A period from 31 January to 1
    // February fails, one from 1 to 31 January passes.
    if (!errors.get(jobType))
        errors.set(serviceDates, notADate(row->BeginDate) || notADate(row->EndDate) ||
                                     monthOf(row->BeginDate) != monthOf(row->EndDate));
    // The answer is taken before the flags are cleared, so it is the same whether or not
    // `checkMode` is on.
    const bool valid = !errors.containTrue();
    if (!checkMode)
        errors.allToFalse();
    return valid;
}

void PaymentRequestEdit::judgeAgain()
{
    if (checkMode)
        check();
}

// Up to the co_await this runs on the caller's thread, the lookup by invoiceOf() included. The
// work handed to the worker holds copies and touches no member of this object.
QCoro::Task<bool> PaymentRequestEdit::readInvoice()
{
    // The former result is dropped at once, so a save made before this read ends cannot use
    // outdated lines.
    invoiceRead.reset();
    const PaymentRequestModel *row = request();
    const bool newRequest = invoice.has_value();
    const qint64 invoiceId = newRequest ? invoice->Id : (row ? row->IdInvoice : -1);
    // Without an invoice there is nothing to read. `invoiceRead` stays empty, and save() then
    // keeps the amounts of a request that is not new.
    if (invoiceId == -1)
        co_return true;
    // A stored request takes amounts and lines only from its own invoice.
    RequestInvoice expected;
    if (!newRequest && row) {
        try {
            expected = PaymentRequestUtils::invoiceOf(*row);
        } catch (const SqlError &error) {
            warnEdit(QStringLiteral("readInvoice"), error);
        }
    }
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<PaymentRequestInvoiceRead(AccountingReadContext &)> work =
        [invoiceId, newRequest, expected](AccountingReadContext &context) {
            PaymentRequestInvoiceRead found;
            if (!newRequest) {
                QuarvoComptaAccountingDocumentDataSet invoices(context.connection());
                // An amount that cannot be read: the totals are not known, the request keeps
                // those it was prepared with.
                if (invoices.fill({.id = invoiceId}) > 0) {
                    const RequestInvoiceCheck checked = expected.check(invoices.rows()[0]);
                    if (checked.isTheInvoice() && !checked.unreadable)
                        found.offered = invoices.rows()[0];
                }
            }
            // A new request has no `offered`, as its invoice is already at hand, but still needs
            // the lines. For a stored one, lines are read only after its invoice was recognised,
            // so amounts and lines come from the same invoice.
            if (newRequest || found.offered) {
                QuarvoComptaAccountingDocumentDetailDataSet lines(context.connection(), invoiceId);
                lines.fill();
                found.lines = lines.rows();
            }
            return found;
        };
    // Members are written after this wait, so the object has to outlive the read.
    AccountingRead<PaymentRequestInvoiceRead> found =
        co_await AccountingWorker::shared().read<PaymentRequestInvoiceRead>(
            QStringLiteral("requestEdit.invoice"), std::move(work));
    // `invoiceRead` is left alone here, as the newer read may already have stored its result in
    // it.
    if (found.superseded())
        co_return false;
    // A failed read is stored too and still gives true; save() looks at ok() and decides what the
    // failure means.
    invoiceRead = std::move(found);
    co_return true;
}

// Checks the row, settles whether the amounts come from the invoice or stay as prepared, then
// writes. A failure caught below leaves `savedId` as it was, since the assignment never takes
// place.
qint64 PaymentRequestEdit::save()
{
    saveError.clear();
    noLongerPrepared = false;
    if (!check())
        return savedId;
    PaymentRequestModel &row = *request();
    const bool newRequest = invoice.has_value();
    const qint64 invoiceId = newRequest ? invoice->Id : row.IdInvoice;
    // True only for a read that ended without failure; none made and one that failed count the
    // same from here on.
    const bool read = invoiceRead && invoiceRead->ok();
    if (newRequest && !read) {
        // Without readInvoice() there is nothing to make the lines of.
        const FailureKind failure = invoiceRead ? invoiceRead->failure : FailureKind::unexpected;
        qWarning().noquote() << "**ERROR (PaymentRequestEdit.save) =>"
                             << (invoiceRead ? invoiceRead->error : QStringLiteral("not read"));
        saveError = QStringLiteral("Les lignes de la facture n'ont pas pu être lues dans la base "
                                   "de données de Quarvo Compta (") +
                    OutsideFailure::text(failure) +
                    QStringLiteral(")\u00A0: la demande n'a pas été enregistrée, réessayez.");
        return savedId;
    }

    // Payments received since the preparation are taken in while the invoice is offered; when
    // it is no longer (or could not be read), the request keeps the amounts it was prepared
    // with, lines included.
    bool fromInvoice = newRequest;
    // A stored request takes fresh amounts only when its read succeeded and its invoice was
    // recognised. In each other case `fromInvoice` stays false and the row is not touched.
    if (!newRequest && invoiceId != -1 && read && invoiceRead->value.offered) {
        const QuarvoComptaAccountingDocumentModel &current = *invoiceRead->value.offered;
        row.AdvanceDate = current.PaymentLastDate;
        row.AdvanceAmount = current.PaymentTotalTTC;
        row.InvoiceAmountHT = current.TotalHT;
        row.InvoiceAmountTTC = current.TotalTTC;
        fromInvoice = true;
    }

    try {
        // `fromInvoice` implies a successful read: a new request without one has already returned,
        // and a stored one sets it only when `read` is true. That is why `invoiceRead` can be used
        // here without another test.
        savedId = fromInvoice ? PaymentRequestSave::save(row, invoiceRead->value.lines)
                              : PaymentRequestSave::saveKeepingAmounts(row);
    } catch (const RequestNoLongerPrepared &error) {
        warnEdit(QStringLiteral("save"), error);
        noLongerPrepared = true;
        // Only `sent` has a message of its own; any other state is reported as a deletion.
        saveError = error.state == PreparedRequestState::sent
                        ? QStringLiteral("Cette demande de paiement a été envoyée à l'Urssaf "
                                         "pendant sa modification\u00A0: elle ne peut plus être "
                                         "modifiée.")
                        : QStringLiteral("Cette demande de paiement a été supprimée pendant sa "
                                         "modification\u00A0: elle ne peut plus être enregistrée.");
    } catch (const UnusableAmountError &error) {
        warnEdit(QStringLiteral("save"), error);
        saveError = QStringLiteral("Un montant d'une ligne de la facture ne peut pas être "
                                   "transmis à l'Urssaf.");
    } catch (const SqlError &error) {
        saveError = QStringLiteral("La demande n'a pas pu être enregistrée dans la base de "
                                   "données (") +
                    OutsideFailure::forUser(error, QStringLiteral("PaymentRequestEdit.save")) +
                    u')';
    }
    return savedId;
}
