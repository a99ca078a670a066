#pragma once

#include <QString>

struct QuarvoComptaAccountingDocumentModel;

// What a payment request knows of the accounting invoice it was prepared from. A request
// stores no identity of its accounting file: when another file is linked, its row of the same
// Id is another invoice, told apart by its number and its customer.
struct RequestInvoice
{
    // BOOKDOCUMENT.Id: the request's IdInvoice.
    qint64 id = -1;
    // DocumentRef: the request's InvoiceNo.
    QString number;
    // Id_Ref: the accounting customer of the request's local customer; -1 when it is not
    // known (the number alone then decides).
    qint64 customer = -1;

    // Whether `row`, the stored row of Id `id`, is that invoice.
    bool isRow(const QuarvoComptaAccountingDocumentModel &row) const;
};

// What the linked accounting file holds under a request's invoice Id.
enum class RequestInvoiceRow {
    same,    // the request's invoice
    other,   // another invoice: the request was prepared on another accounting file
    missing, // no row
};
