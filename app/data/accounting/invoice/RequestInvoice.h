#pragma once

#include <QDate>
#include <QString>

#include <optional>

struct QuarvoComptaAccountingDocumentModel;

// What a payment request knows of the accounting invoice it was prepared from. A request
// stores no identity of its accounting file: when another file is linked, its row of the same
// Id is another invoice, told apart by its number, its customer, its date and its total (two
// files may number their invoices alike).
struct RequestInvoice
{
    // BOOKDOCUMENT.Id: the request's IdInvoice.
    qint64 id = -1;
    // DocumentRef: the request's InvoiceNo.
    QString number;
    // Id_Ref: the accounting customer of the request's local customer; -1 when it is not
    // known (the other values then decide).
    qint64 customer = -1;
    // DocumentDate's day: the request's InvoiceDate; none when not known.
    std::optional<QDate> date;
    // TotalTTC: the request's InvoiceAmountTTC, compared to the cent; none when not known.
    std::optional<double> totalTTC;

    // Whether `row`, the stored row of Id `id` with its computed amounts, is that invoice.
    bool isRow(const QuarvoComptaAccountingDocumentModel &row) const;
};

// What the linked accounting file holds under a request's invoice Id.
enum class RequestInvoiceRow {
    same,    // the request's invoice
    other,   // another invoice: the request was prepared on another accounting file
    missing, // no row
};
