#pragma once

#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"
#include "common/core/records/RowList.h"
#include "common/core/records/sqlRelink.h"

#include <QHash>

#include <QString>
#include <QVariantList>

struct PaymentRequestModel;

// Static operations on PAYMENT_REQUEST_DETAIL (main database).
class PaymentRequestDetailUtils
{
public:
    // Deletes for good the lines matching `condition` (names, integers and "?" only; values
    // in `arguments`); an empty condition deletes every line and restarts the id sequence.
    // Returns the number of lines deleted. Throws SqlError.
    static int sqlDelete(const QString &condition, const QVariantList &arguments = {});

    // Before a backup, with the accounting invoice lines' Id_File by Id the backup read: every
    // line (soft-deleted ones too) takes the Id_File of its accounting invoice line, -1 when
    // that line is gone, with ModDate now; one transaction, only those two columns written.
    // Returns the number of lines. Throws SqlError.
    static int setIdFileFromCompta(const QHash<qint64, qint64> &idFileByInvoiceLine);
    // The columns setIdFileFromCompta reads and writes, and the IdFile it gives a row from its
    // source column (for a caller that reads and writes the rows itself).
    static sqlRelink idFileRelink();
    static sqlRelink::Value idFileFromCompta(const QHash<qint64, qint64> &idFileByInvoiceLine);

    // Brings the stored lines of `request` (saved, with an invoice) in step with `lines`, the
    // lines of its accounting invoice read before (off the interface thread: nothing is read
    // from the accounting file here): one line per invoice line, in invoice order, updated when
    // it exists and inserted otherwise, with the request's job nature, activity and period, the
    // invoice line's quantity and amounts, unit "HEURE"; lines of invoice lines that are gone
    // are deleted. All of it in one transaction: on any failure the stored lines stay as they
    // were. Returns the number of lines of the request. Nothing is done (0) for a request
    // without Id or invoice. Throws SqlError, and UnusableAmountError, before anything is
    // written, when an amount of an invoice line is not one a request can carry
    // (Numeric::isUsableAmount).
    // Inside a caller's transaction it is a savepoint of it, committed or rolled back with it.
    static int rebuildFromInvoice(const PaymentRequestModel &request,
                                  const RowList<QuarvoComptaAccountingDocumentDetailModel> &lines);

    // The stored lines of `request` take its job nature, activity and period; their amounts
    // and quantities stay as they are (the request's invoice can no longer be read). One
    // transaction, or a savepoint of the caller's. Returns the number of lines. Throws
    // SqlError.
    static int applyRequestFields(const PaymentRequestModel &request);
};
