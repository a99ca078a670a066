#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One service line of a payment request (PAYMENT_REQUEST_DETAIL): the mirror of one line of
// the request's accounting invoice with the request's job nature and service period. Lines
// are deleted for good when their invoice line is gone. The table's Tag is not carried.
struct PaymentRequestDetailModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    qint64 IdFile = -1;          // user file: that of its invoice line
    qint64 IdRequest = -1;       // PAYMENT_REQUEST.Id
    qint64 IdInvoiceDetail = -1; // BOOKDOCUMENTDETAIL.Id in the accounting database
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false; // never set by this program
    std::optional<QDateTime> DeletedDate;
    std::optional<QDateTime> BeginDate;
    std::optional<QDateTime> EndDate;
    QString CodeServiceType;
    QString CodeActivity;
    double Quantity = 0;
    QString Unit; // "HEURE" for lines made from invoice lines
    double UnitTTC = 0;
    double TotalTTC = 0;
    double TotalHT = 0;
    double TotalTVA = 0;
    QString Complement1;
    QString Complement2;

    // The columns in the order of the column map (IdRequest and IdInvoiceDetail before
    // IdFile).
    static const sqlColumns<PaymentRequestDetailModel> &columns();

    // A stored line, a line linked to a request or an invoice line, or one with a key or a
    // date.
    bool isNotEmpty() const;
    bool isEmpty() const { return !isNotEmpty(); }
    // Diagnostic text: the JSON of the line with its Id.
    QString toString() const;
};
