#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One payment request of PAYMENT_REQUEST: an accounting invoice of a customer registered with
// URSSAF, prepared here, then sent and followed at URSSAF. Requests are deleted softly only.
// The table's service columns (Tag, Quantity ... Complement2) are not carried: the request
// lines hold the service amounts.
struct PaymentRequestModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    qint64 IdFile = -1;     // user file of the request: that of its invoice
    qint64 IdCustomer = -1; // CUSTOMER.Id (local customer)
    qint64 IdInvoice = -1;  // BOOKDOCUMENT.Id in the accounting database
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    qint64 RequestNumber = 0; // internal sequence number, never given twice
    bool RequestSend = false; // URSSAF accepted the request
    std::optional<QDateTime> RequestSendDate;
    QString AtpIdDemandePaiement; // URSSAF's identifier; empty while only prepared
    QString AtpIdClient;
    QString AtpIdTiersFacturation; // always empty
    std::optional<QDateTime> CustomerDateOfBirth;
    QString InvoiceNo;
    std::optional<QDateTime> InvoiceDate;
    std::optional<QDateTime> BeginDate;
    std::optional<QDateTime> EndDate;
    std::optional<QDateTime> AdvanceDate;
    double AdvanceAmount = 0;
    double InvoiceAmountHT = 0;
    double InvoiceAmountTTC = 0;
    QString CodeServiceType;
    QString CodeActivity;
    QString StatusCode; // URSSAF status code
    QString StatusLabel;
    double TransfertAmount = 0;
    std::optional<QDateTime> TransfertDate;
    QString RejectCode;
    QString RejectComment;
    QString Comment;
    // When a send of the request may have reached URSSAF without URSSAF confirming it (no
    // answer in time, a dropped connection, an answer without the request's identifier): the
    // time of that send. The request is looked up at URSSAF before it is sent again. None when
    // no send is in doubt. Not in the row maps: written by
    // PaymentRequestUtils::setUnconfirmedSendDate only.
    std::optional<QDateTime> AtpUnconfirmedSendDate;
    // When URSSAF's acceptance was stored while the invoice mark it owes the accounting file
    // was not made yet: kept until the file holds it (RequestInvoiceMarks), so that a kill, a
    // restart or a restore never loses it. None when nothing is owed. Not in the row maps:
    // written by PaymentRequestUtils::storeAccepted and setAccountingWriteOwed only.
    std::optional<QDateTime> AtpAccountingWriteOwed;
    // The GUID (IdKey) of the accounting invoice the request was prepared from: another
    // company's invoice of the same Id has another one, a corrected invoice the same. Empty when
    // not known (requests of earlier releases, files without GUIDs). Not in the row maps:
    // written by PaymentRequestUtils::keepInvoiceKey only.
    QString AtpInvoiceKey;
    QString CustomerDesc; // computed by the list's select: customer's last and first name

    // The columns in the order of the column map (IdCustomer and IdInvoice before IdFile).
    static const sqlColumns<PaymentRequestModel> &columns();

    // A stored row, a row linked to a customer and an invoice, or one with a key or a date.
    bool isNotEmpty() const;
    bool isEmpty() const { return !isNotEmpty(); }
    // Diagnostic text: the JSON of the record with Id and computed columns.
    QString toString() const;
    QString toAPIJsonString() const; // PaymentRequestHelper::toAPIJsonString(*this)
};
