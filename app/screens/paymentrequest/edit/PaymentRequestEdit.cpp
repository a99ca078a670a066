#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/PreparedRequestState.h"
#include "app/data/paymentrequest/UnusableAmountError.h"
#include "app/data/paymentrequestdetail/PaymentRequestSave.h"
#include "common/core/sql/SqlError.h"
#include "common/widgets/calendar/Today.h"

#include <QDebug>

namespace {

const QString jobType = QStringLiteral("jobtype");
const QString serviceDates = QStringLiteral("servicedates");

void warn(const QString &operation, const std::exception &error)
{
    qWarning().noquote() << QStringLiteral("**ERROR (PaymentRequestEdit.%1) => ").arg(operation) +
                                QString::fromUtf8(error.what());
}

// The year and month of a date of the form; a missing one is today's, as the date span shows.
QDate monthOf(const std::optional<QDateTime> &date)
{
    const QDate day = date && date->isValid() ? date->date() : Today::now().date();
    return QDate(day.year(), day.month(), 1);
}

// The invoice as the accounting file offers it now; none when it is no longer offered or the
// file cannot be read.
std::optional<QuarvoComptaAccountingDocumentModel> offeredInvoice(qint64 id)
{
    try {
        QuarvoComptaAccountingDocumentDataSet invoices;
        if (invoices.fill({.id = id}) > 0)
            return invoices.rows()[0];
    } catch (const SqlError &error) {
        warn(QStringLiteral("offeredInvoice"), error);
    }
    return std::nullopt;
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
    dataSet.clear();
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
    PaymentRequestModel &row = *dataSet.datarow();
    row.IdCustomer = customer->Id;
    row.IdInvoice = invoice->Id;
    try {
        row.RequestNumber = PaymentRequestUtils::newNumber();
    } catch (const SqlError &error) {
        // The save then fails on the same database.
        warn(QStringLiteral("setQVODatas"), error);
    }
    row.RequestSend = false;
    row.RequestSendDate = QDateTime::currentDateTime();
    row.AtpIdDemandePaiement.clear();
    row.AtpIdClient = customer->AtpIdClient;
    row.AtpIdTiersFacturation.clear();
    row.CustomerDateOfBirth = customer->DateOfBirth;
    row.InvoiceNo = invoice->DocumentRef;
    row.InvoiceDate = invoice->DocumentDate;
    row.BeginDate = invoice->DocumentDate;
    row.EndDate = invoice->DocumentDate;
    row.AdvanceDate = invoice->PaymentLastDate;
    row.AdvanceAmount = invoice->PaymentTotalTTC;
    row.InvoiceAmountHT = invoice->TotalHT;
    row.InvoiceAmountTTC = invoice->TotalTTC;
    row.CodeServiceType.clear();
    row.CodeActivity.clear();
}

bool PaymentRequestEdit::check()
{
    errors.allToFalse();
    const PaymentRequestModel *row = request();
    if (!row)
        return false;
    errors.set(jobType, !jobTypes.codeExist(row->CodeServiceType));
    // URSSAF takes a service period within one calendar month: year and month compared.
    if (!errors.get(jobType))
        errors.set(serviceDates, monthOf(row->BeginDate) != monthOf(row->EndDate));
    const bool valid = !errors.containTrue();
    if (!checkMode)
        errors.allToFalse();
    return valid;
}

qint64 PaymentRequestEdit::save()
{
    saveError.clear();
    noLongerPrepared = false;
    if (!check())
        return savedId;
    PaymentRequestModel &row = *request();
    const bool newRequest = invoice.has_value();
    const qint64 invoiceId = newRequest ? invoice->Id : row.IdInvoice;

    // Payments received since the preparation are taken in while the invoice is offered; when
    // it is no longer, the request keeps the amounts it was prepared with, lines included.
    PaymentRequestLines lines = PaymentRequestLines::keepAmounts;
    if (newRequest) {
        lines = PaymentRequestLines::fromInvoice;
    } else if (invoiceId != -1) {
        if (const auto current = offeredInvoice(invoiceId)) {
            row.AdvanceDate = current->PaymentLastDate;
            row.AdvanceAmount = current->PaymentTotalTTC;
            row.InvoiceAmountHT = current->TotalHT;
            row.InvoiceAmountTTC = current->TotalTTC;
            lines = PaymentRequestLines::fromInvoice;
        }
    }

    try {
        savedId = PaymentRequestSave::save(row, lines);
    } catch (const RequestNoLongerPrepared &error) {
        warn(QStringLiteral("save"), error);
        noLongerPrepared = true;
        saveError = error.state == PreparedRequestState::sent
                        ? QStringLiteral("Cette demande de paiement a été envoyée à l'Urssaf "
                                         "pendant sa modification : elle ne peut plus être "
                                         "modifiée.")
                        : QStringLiteral("Cette demande de paiement a été supprimée pendant sa "
                                         "modification : elle ne peut plus être enregistrée.");
    } catch (const UnusableAmountError &error) {
        warn(QStringLiteral("save"), error);
        saveError = QStringLiteral("Un montant d'une ligne de la facture ne peut pas être "
                                   "transmis à l'Urssaf.");
    } catch (const SqlError &error) {
        warn(QStringLiteral("save"), error);
        saveError = QStringLiteral("La demande n'a pas pu être enregistrée dans la base de "
                                   "données (") +
                    error.message() + u')';
    }
    return savedId;
}
