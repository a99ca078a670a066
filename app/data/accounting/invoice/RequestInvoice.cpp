#include "app/data/accounting/invoice/RequestInvoice.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/core/values/Strings.h"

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

// The values of an invoice a request knows.
enum class RequestInvoiceValue { number, customer, date, total };

std::optional<QDate> invoiceRowDay(const QuarvoComptaAccountingDocumentModel &row)
{
    return row.DocumentDate ? std::optional<QDate>(row.DocumentDate->date()) : std::nullopt;
}

// The values of the request's invoice that `row` holds otherwise, in the order the user reads
// an invoice (no text made: a request kept without its invoice's GUID only asks whether any).
QList<RequestInvoiceValue> differingValues(const RequestInvoice &invoice,
                                           const QuarvoComptaAccountingDocumentModel &row)
{
    QList<RequestInvoiceValue> differing;
    if (row.DocumentRef != invoice.number)
        differing.append(RequestInvoiceValue::number);
    if (invoice.customer != -1 && row.Id_Ref != invoice.customer)
        differing.append(RequestInvoiceValue::customer);
    if (invoice.date && invoiceRowDay(row) != invoice.date)
        differing.append(RequestInvoiceValue::date);
    if (invoice.totalTTC &&
        requestInvoiceCents(row.TotalTTC) != requestInvoiceCents(*invoice.totalTTC))
        differing.append(RequestInvoiceValue::total);
    return differing;
}

// What differs between the request's invoice and `row`, told for the user.
QList<RequestInvoiceChange> invoiceChanges(const RequestInvoice &invoice,
                                           const QuarvoComptaAccountingDocumentModel &row)
{
    QList<RequestInvoiceChange> changes;
    for (const RequestInvoiceValue value : differingValues(invoice, row)) {
        switch (value) {
        case RequestInvoiceValue::number:
            changes.append({QStringLiteral("numéro"), Strings::shownStart(invoice.number),
                            Strings::shownStart(row.DocumentRef)});
            break;
        case RequestInvoiceValue::customer:
            changes.append({QStringLiteral("client"), QString(),
                            QStringLiteral("maintenant ") + Strings::shownStart(row.CustomerDesc)});
            break;
        case RequestInvoiceValue::date:
            changes.append({QStringLiteral("date"), invoiceDayText(invoice.date),
                            invoiceDayText(invoiceRowDay(row))});
            break;
        case RequestInvoiceValue::total:
            changes.append({QStringLiteral("montant TTC"),
                            Currency::formatToString(*invoice.totalTTC),
                            Currency::formatToString(row.TotalTTC)});
            break;
        }
    }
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
    RequestInvoiceCheck checked = rowCheck(row);
    if (checked.isTheInvoice())
        checked.unreadable = QuarvoComptaAmounts::Unreadable::of(row.UnreadableAmount);
    return checked;
}

RequestInvoiceCheck RequestInvoice::rowCheck(const QuarvoComptaAccountingDocumentModel &row) const
{
    if (id == -1 || row.Id != id)
        return {RequestInvoiceRow::other, {}};
    if (key.isEmpty()) {
        // Kept without the GUID: nothing tells a corrected invoice from another file's.
        return {differingValues(*this, row).isEmpty() ? RequestInvoiceRow::same
                                                      : RequestInvoiceRow::other,
                {}};
    }
    // Kept with its GUID: only the row of that GUID, never one without any.
    if (row.IdKey != key)
        return {RequestInvoiceRow::other, {}};
    QList<RequestInvoiceChange> changes = invoiceChanges(*this, row);
    if (changes.isEmpty())
        return {RequestInvoiceRow::same, {}};
    return {RequestInvoiceRow::changed, std::move(changes)};
}
