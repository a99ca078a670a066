#include "app/data/accounting/invoice/RequestInvoice.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"

#include <cmath>

namespace {

qint64 requestInvoiceCents(double amount)
{
    return qint64(std::llround(amount * 100));
}

QString invoiceDayText(const std::optional<QDate> &day)
{
    return day ? Date::getLocalString(QDateTime(*day, QTime())) : QStringLiteral("aucune");
}

// What differs between the request's invoice and `row`, in the order the user reads an invoice.
QList<RequestInvoiceChange> invoiceChanges(const RequestInvoice &invoice,
                                           const QuarvoComptaAccountingDocumentModel &row)
{
    QList<RequestInvoiceChange> changes;
    if (row.DocumentRef != invoice.number)
        changes.append({QStringLiteral("numéro"), invoice.number, row.DocumentRef});
    if (invoice.customer != -1 && row.Id_Ref != invoice.customer)
        changes.append({QStringLiteral("client"), QString(),
                        QStringLiteral("maintenant ") + row.CustomerDesc});
    const std::optional<QDate> rowDay =
        row.DocumentDate ? std::optional<QDate>(row.DocumentDate->date()) : std::nullopt;
    if (invoice.date && rowDay != invoice.date)
        changes.append(
            {QStringLiteral("date"), invoiceDayText(invoice.date), invoiceDayText(rowDay)});
    if (invoice.totalTTC &&
        requestInvoiceCents(row.TotalTTC) != requestInvoiceCents(*invoice.totalTTC))
        changes.append({QStringLiteral("montant TTC"), Currency::formatToString(*invoice.totalTTC),
                        Currency::formatToString(row.TotalTTC)});
    return changes;
}

} // namespace

QString RequestInvoiceCheck::describeChanges() const
{
    QStringList parts;
    for (const RequestInvoiceChange &change : changes) {
        // The customer is told by the name the invoice bears now alone.
        QString part = change.what + QStringLiteral("\u00A0: ");
        if (!change.before.isEmpty())
            part += change.before + QStringLiteral(" → ");
        parts.append(part + change.now);
    }
    return parts.join(QStringLiteral(", "));
}

RequestInvoiceCheck RequestInvoice::check(const QuarvoComptaAccountingDocumentModel &row) const
{
    if (id == -1 || row.Id != id)
        return {RequestInvoiceRow::other, {}};
    QList<RequestInvoiceChange> changes = invoiceChanges(*this, row);
    if (!key.isEmpty()) {
        // Kept with its GUID: only the row of that GUID, never one without any.
        if (row.IdKey != key)
            return {RequestInvoiceRow::other, {}};
        if (changes.isEmpty())
            return {RequestInvoiceRow::same, {}};
        return {RequestInvoiceRow::changed, std::move(changes)};
    }
    // Kept without the GUID: nothing tells a corrected invoice from another file's.
    return {changes.isEmpty() ? RequestInvoiceRow::same : RequestInvoiceRow::other, {}};
}
