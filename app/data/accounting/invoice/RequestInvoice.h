#pragma once

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct QuarvoComptaAccountingDocumentModel;

// What the linked accounting file holds under a request's invoice Id.
enum class RequestInvoiceRow {
    same,    // the request's invoice, as it was when the request was prepared
    changed, // the request's invoice (the same record of the same file), changed since
    other,   // another invoice: the request was prepared on another accounting file
    missing, // no row
};

// Where the request's customer's record stands when its invoice names another record.
enum class RequestCustomerRecord {
    // The row of its Id is still its record, or its record made again was followed.
    kept,
    // No longer in the file: the row of its Id is gone or another customer's, and no record
    // holds its URSSAF client identifier (deleted, or made again without it).
    gone,
    // Several records hold its URSSAF client identifier: none is taken for it.
    shared,
};

// One value of an invoice that differs from the request's: what it is, as the request holds
// it and as the file holds it now, in French for the user.
struct RequestInvoiceChange
{
    QString what;
    QString before;
    QString now;
};

// The customer an invoice of the linked file names, when it is not the request's customer: as
// the file holds it, for the user.
struct RequestInvoiceOtherCustomer
{
    // Its Name and ForeName (its CompanyName when it has none); empty when the file has no
    // customer under the invoice's Id_Ref.
    QString name;
    // The URSSAF client identifier the file holds for it; empty when none.
    QString idClient;
    // Whether the file shows it registered (its row's "Réinscrire" rather than "Inscrire").
    bool registered = false;
    // The request's customer by its keys, under names that share nothing with those kept of
    // it (`kept`): the user says whether it is.
    bool question = false;
    QString kept;
    // The row as the file holds it (question): kept with the customer when the user says it is.
    QuarvoComptaCustomerModel row;
};

// The row found under a request's invoice Id, with what changed when it is that invoice
// changed since.
struct RequestInvoiceCheck
{
    RequestInvoiceRow row = RequestInvoiceRow::missing;
    QList<RequestInvoiceChange> changes;
    // The request's invoice whose customer in the file is not the request's customer (a copy of
    // the file that gave the record to another person): none when it is, or when not known.
    std::optional<RequestInvoiceOtherCustomer> otherCustomer;
    // The request's customer, named otherwise in the file than kept of it: as the file names
    // it, for the user; empty when not renamed.
    QString customerRenamed;
    // The request's customer's record imported again (another GUID) or made again (another
    // Id, deleted and re-created in the accounting program, its invoices following it),
    // holding its URSSAF client identifier, which no other record holds: what the customer
    // takes of it (its GUID where the names leave no question); empty otherwise.
    AccountingCustomerMoved customerMoved;
    // The invoice naming another record than its customer's: where that customer's record
    // stands, and how many records hold its URSSAF client identifier (shared).
    RequestCustomerRecord customerRecord = RequestCustomerRecord::kept;
    int customerRecordHolders = 0;
    // The request's invoice holding an amount that cannot be read (its totals are not known
    // then): the first one; none when every amount reads.
    std::optional<QuarvoComptaAmounts::Unreadable> unreadable;

    // The request's invoice, changed or not.
    bool isTheInvoice() const
    {
        return row == RequestInvoiceRow::same || row == RequestInvoiceRow::changed;
    }
    // "numéro FA1 → FA2, montant TTC 100,00 € → 120,00 €": the changes, for a sentence.
    QString describeChanges() const;
};

// What a payment request knows of the accounting invoice it was prepared from. Two companies'
// files number their invoices alike: the row of the same Id is that invoice only when it is
// the same record of the same file (its GUID), whatever was corrected in it since.
struct RequestInvoice
{
    // BOOKDOCUMENT.Id: the request's IdInvoice.
    qint64 id = -1;
    // BOOKDOCUMENT.IdKey, the accounting record's GUID, kept when the request was prepared
    // (AtpInvoiceKey); empty for requests kept by earlier releases.
    QString key;
    // DocumentRef: the request's InvoiceNo.
    QString number;
    // Id_Ref: the accounting customer of the request's local customer; -1 when it is not
    // known (the other values then decide).
    qint64 customer = -1;
    // DocumentDate's day: the request's InvoiceDate; none when not known.
    std::optional<QDate> date;
    // TotalTTC: the request's InvoiceAmountTTC, compared to the cent; none when not known.
    std::optional<double> totalTTC;
    // The accounting customer as the request's local customer knows it (GUID, URSSAF client
    // identifier, names); none when not known. The invoice's customer in the file must be
    // that one (AccountingCustomerIdentity::judge).
    std::optional<AccountingCustomerIdentity> holder;

    // What `row`, the stored row of Id `id` with its computed amounts, is to the request: the
    // GUID kept decides (then the values tell what changed; a row without a GUID is another
    // record); a request kept without it is that invoice only when every value it knows
    // agrees.
    // The request's invoice then tells its first unreadable amount.
    RequestInvoiceCheck check(const QuarvoComptaAccountingDocumentModel &row) const;

private:
    RequestInvoiceCheck rowCheck(const QuarvoComptaAccountingDocumentModel &row) const;
};
