#pragma once

#include "app/data/accounting/invoice/RequestInvoice.h"
#include "app/data/paymentrequest/PreparedRequestState.h"
#include "common/core/records/sqlRelink.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <QtGlobal>

#include <optional>

struct PaymentRequestModel;

// Static queries on PAYMENT_REQUEST (main database).
class PaymentRequestUtils
{
public:
    // The highest RequestNumber, soft-deleted requests included; 0 for an empty table.
    // Throws SqlError.
    static qint64 lastNumber();
    // lastNumber() + 1: a number never given before. Not reserved: it is used once the
    // request is saved. Throws SqlError.
    static qint64 newNumber();
    // Soft-deletes the request `id` (Deleted, DeletedDate and ModDate from the database clock);
    // its lines stay. True when done, also for -1 (nothing to do); false, with the row
    // unchanged, when the update fails.
    static bool deleteAsync(qint64 id);
    // The request `id` as stored now: prepared, unconfirmed (a send in doubt), sent or gone.
    // Throws SqlError.
    static PreparedRequestState preparedState(qint64 id);
    // The list's deletion: in one transaction, the request is read again and soft-deleted
    // only while it is prepared, or while in doubt since the send `settled` that a look-up
    // found URSSAF does not hold. Gives the state it was found in (prepared, or unconfirmed
    // with that send: deleted now; unconfirmed otherwise: left, URSSAF may hold it; sent: left
    // as it is, URSSAF holds it; gone: deleted already). Throws SqlError, with nothing
    // changed.
    static PreparedRequestState deletePrepared(qint64 id,
                                               const std::optional<QDateTime> &settled = {});
    // What `request` knows of its accounting invoice: its Id and GUID (as stored, when the model
    // is a copy without it), its number, its date and total, and the accounting customer of
    // its local customer (-1 and no holder when that one is not stored).
    // Throws SqlError.
    static RequestInvoice invoiceOf(const PaymentRequestModel &request);

    // URSSAF holds a request (it accepted it, or a search found it): its reference, and the
    // status and label when known.
    struct AcceptedSend
    {
        QString idDemandePaiement;
        std::optional<QString> statusCode;
        std::optional<QString> statusLabel;
        QDateTime sentAt;
    };
    enum class AcceptedStore {
        stored,
        // It holds a reference already (another road stored one meanwhile): left as it is.
        sentMeanwhile,
        // No row has its Id (the data were emptied meanwhile).
        gone,
    };
    // Stores `accepted` into request `id` in one statement, only while it holds no reference:
    // AtpIdDemandePaiement, the status and label when given, RequestSendDate, RequestSend, no
    // longer in doubt, the debt of its invoice mark (AtpAccountingWriteOwed) and ModDate; no
    // other column. Throws SqlError, with nothing changed.
    static AcceptedStore storeAccepted(qint64 id, const AcceptedSend &accepted);
    // Before a backup, with the accounting invoices' Id_File by Id the backup read: every
    // request (soft-deleted ones too) takes the Id_File of its accounting invoice, -1 when the
    // invoice is gone, with ModDate now; one transaction, only those two columns written.
    // Returns the number of requests. Throws SqlError.
    static int setIdFileFromCompta(const QHash<qint64, qint64> &idFileByInvoice);
    // The columns setIdFileFromCompta reads and writes, and the IdFile it gives a row from its
    // source column (for a caller that reads and writes the rows itself).
    static sqlRelink idFileRelink();
    static sqlRelink::Value idFileFromCompta(const QHash<qint64, qint64> &idFileByInvoice);
    // Writes the request's AtpUnconfirmedSendDate (none clears it) and ModDate now, and no
    // other column. Never throws: false, with a diagnostic line, when no row was written.
    static bool setUnconfirmedSendDate(qint64 id, const std::optional<QDateTime> &when);
    // Writes the request's AtpAccountingWriteOwed (none: the accounting file holds its mark)
    // and no other column. Never throws: false, with a diagnostic line, when no row was
    // written.
    static bool setAccountingWriteOwed(qint64 id, const std::optional<QDateTime> &since);
    // Keeps with request `id` the GUID of the accounting invoice it was made from
    // (AtpInvoiceKey; an empty `key` leaves the stored one), and no other column. Throws
    // SqlError.
    static void keepInvoiceKey(qint64 id, const QString &key);
};
