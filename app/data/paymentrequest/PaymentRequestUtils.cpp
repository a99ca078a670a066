/*
 * Numbers payment requests, follows one from prepared to sent or deleted, and ties it to its
 * accounting invoice. What may be done to a request is decided from its stored row, either read
 * again just before the change or tested in the WHERE of the update, not from a model the caller
 * holds. storeAccepted records a send together with the debt of its accounting mark, and
 * setAccountingWriteOwed later clears that debt. invoiceOf gathers the invoice side from the
 * model, the local customer and, for a missing GUID, the stored row.
 */
#include "app/data/paymentrequest/PaymentRequestUtils.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlRelink.h"
#include "common/core/records/sqlRowMark.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <QHash>

qint64 PaymentRequestUtils::lastNumber()
{
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT MAX([RequestNumber]) as value FROM [PAYMENT_REQUEST]"));
    // MAX without GROUP BY gives one row even for an empty table, holding NULL, which the default
    // of 0 below turns into a number. This test only keeps first() from being called on an empty
    // list.
    if (rows.isEmpty())
        return 0;
    return DataUtils::checkInt(rows.first().value(u"value"), 0);
}

qint64 PaymentRequestUtils::newNumber()
{
    return lastNumber() + 1;
}

bool PaymentRequestUtils::deleteAsync(qint64 id)
{
    return sqlite::deleteByTagAsync(PaymentRequestSql::t, id);
}

namespace {

// The state of a row and, for an unconfirmed one, the time of the send in doubt, taken from the
// same read so that deletePrepared can compare the two.
struct PaymentRequestStoredState
{
    PreparedRequestState state = PreparedRequestState::gone;
    std::optional<QDateTime> unconfirmedSince;
};

PaymentRequestStoredState paymentRequestStoredState(qint64 id)
{
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT [RequestSend], [AtpIdDemandePaiement], [Deleted], "
                       "[AtpUnconfirmedSendDate] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
        {id});
    PaymentRequestStoredState found;
    // Deleted is tested before the sent columns, so a request that was sent and then soft-deleted
    // reads as gone, not sent.
    if (rows.isEmpty() || DataUtils::checkBool(rows.first().value(u"Deleted")))
        return found;
    // Either sign is enough: the flag alone or the reference alone makes the request final. The
    // date in doubt is then left unread, so unconfirmedSince stays empty for a sent request.
    if (DataUtils::checkBool(rows.first().value(u"RequestSend")) ||
        !DataUtils::checkString(rows.first().value(u"AtpIdDemandePaiement")).isEmpty()) {
        found.state = PreparedRequestState::sent;
        return found;
    }
    sqlColumnValue::read(found.unconfirmedSince, rows.first().value(u"AtpUnconfirmedSendDate"),
                         {.noneWhenMissing = true}, std::nullopt);
    found.state =
        found.unconfirmedSince ? PreparedRequestState::unconfirmed : PreparedRequestState::prepared;
    return found;
}

} // namespace

PreparedRequestState PaymentRequestUtils::preparedState(qint64 id)
{
    return paymentRequestStoredState(id).state;
}

PreparedRequestState PaymentRequestUtils::deletePrepared(qint64 id,
                                                         const std::optional<QDateTime> &settled)
{
    // The read and the deletion share one transaction, so the state judged is the state deleted.
    // When the request may not be deleted, commit() is not reached, and only a read has taken
    // place.
    SqliteTransaction transaction(sqlite::connection());
    const PaymentRequestStoredState found = paymentRequestStoredState(id);
    // A request in doubt goes only if the look-up settled that very send. In doubt since 10:05, it
    // is deleted for a `settled` of 10:05, but kept for 10:00, since a later send is then in
    // doubt, and kept when no date is given.
    const bool deletable = found.state == PreparedRequestState::prepared ||
                           (found.state == PreparedRequestState::unconfirmed && settled &&
                            found.unconfirmedSince == settled);
    if (deletable) {
        sqlite::softDelete(PaymentRequestSql::t, id);
        transaction.commit();
    }
    return found.state;
}

PaymentRequestUtils::AcceptedStore PaymentRequestUtils::storeAccepted(qint64 id,
                                                                      const AcceptedSend &accepted)
{
    SqliteConnection &db = sqlite::connection();
    // The order of the "?" here must match the order of `arguments`: reference, send date, debt
    // date, ModDate, then the optional status columns, and the Id last for the WHERE.
    QString sets = QStringLiteral("[AtpIdDemandePaiement] = ?, [RequestSendDate] = ?, "
                                  "[RequestSend] = 1, [AtpUnconfirmedSendDate] = NULL, "
                                  "[AtpAccountingWriteOwed] = ?, [ModDate] = ?");
    // Bound twice: the debt of the accounting mark is dated by the send itself, which is what
    // RequestInvoiceMarks::owed sorts on.
    const QVariant sentAt = sqlColumnValue::write(std::optional<QDateTime>(accepted.sentAt));
    QVariantList arguments{
        accepted.idDemandePaiement, sentAt, sentAt,
        sqlColumnValue::write(std::optional<QDateTime>(QDateTime::currentDateTime()))};
    // A status or label that is not known leaves its column out of the statement, so the stored
    // value survives instead of being blanked.
    if (accepted.statusCode) {
        sets += QStringLiteral(", [StatusCode] = ?");
        arguments.append(*accepted.statusCode);
    }
    if (accepted.statusLabel) {
        sets += QStringLiteral(", [StatusLabel] = ?");
        arguments.append(*accepted.statusLabel);
    }
    // Must stay after the optional values, as its "?" closes the statement. With a code and no
    // label, six values are bound: reference, date, date, ModDate, code, Id.
    arguments.append(id);
    // Only a request that holds no reference yet: one stored meanwhile is URSSAF's too.
    const int changed =
        db.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET ") + sets +
                       QStringLiteral(" WHERE [Id] = ? AND IFNULL([RequestSend], 0) = 0 AND "
                                      "IFNULL([AtpIdDemandePaiement], '') = ''"),
                   arguments);
    if (changed == 1)
        return AcceptedStore::stored;
    // No row changed means either that the guard refused it or that the Id is unknown, and this
    // read tells the two apart. Deleted is not tested, so a soft-deleted request that holds a
    // reference gives sentMeanwhile, not gone.
    const QList<RowMap> rows =
        db.query(QStringLiteral("SELECT [Id] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"), {id});
    return rows.isEmpty() ? AcceptedStore::gone : AcceptedStore::sentMeanwhile;
}

RequestInvoice PaymentRequestUtils::invoiceOf(const PaymentRequestModel &request)
{
    RequestInvoice invoice{.id = request.IdInvoice,
                           .key = request.AtpInvoiceKey,
                           .number = request.InvoiceNo,
                           .date = request.InvoiceDate
                                       ? std::optional<QDate>(request.InvoiceDate->date())
                                       : std::nullopt,
                           .totalTTC = request.InvoiceAmountTTC};
    // -1 stands for no local customer. The invoice then keeps its default customer and has no
    // holder, as it does when the customer is not found.
    if (request.IdCustomer != -1) {
        const CustomerModel customer =
            CustomerUtils::getAsync({.id = request.IdCustomer, .defaultFilters = false});
        if (customer.isNotEmpty()) {
            invoice.customer = customer.IdCustomerQVO;
            // A negative accounting Id is still passed on in invoice.customer, but no identity is
            // attached to it.
            if (customer.IdCustomerQVO >= 0) {
                invoice.holder = customer.accountingIdentity();
                // The identifier the request was prepared under, when its customer lost it.
                if (invoice.holder->idClient.isEmpty())
                    invoice.holder->idClient = request.AtpIdClient;
            }
        }
    }
    // A copy made through the row map (an edited one) lacks the GUID, written apart.
    if (invoice.key.isEmpty() && request.Id >= 0) {
        // Only a request with an Id can have a stored GUID. If the row is missing or its column is
        // NULL, the key simply stays empty.
        const QList<RowMap> stored = sqlite::connection().query(
            QStringLiteral("SELECT [AtpInvoiceKey] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
            {request.Id});
        if (!stored.isEmpty())
            invoice.key = stored.first().valueAt(0).toString();
    }
    return invoice;
}

sqlRelink PaymentRequestUtils::idFileRelink()
{
    return {PaymentRequestSql::t, QStringLiteral("IdInvoice"), QStringLiteral("IdFile"), true};
}

sqlRelink::Value PaymentRequestUtils::idFileFromCompta(const QHash<qint64, qint64> &idFileByInvoice)
{
    // The map is captured by value, so the function can outlive the caller's map. With {12: 5}, a
    // request of invoice 12 takes IdFile 5 and one of invoice 13 takes -1. The second argument is
    // not used.
    return [idFileByInvoice](const QVariant &idInvoice, const QVariant &) -> QVariant {
        return idFileByInvoice.value(DataUtils::checkInt(idInvoice, -1), -1);
    };
}

int PaymentRequestUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByInvoice)
{
    return idFileRelink().run(idFileFromCompta(idFileByInvoice));
}

bool PaymentRequestUtils::setUnconfirmedSendDate(qint64 id, const std::optional<QDateTime> &when)
{
    // ModDate is stamped here but not in setAccountingWriteOwed, where noting or clearing a debt
    // leaves the request's modification date as it was.
    return sqlRowMark{.table = PaymentRequestSql::t,
                      .column = QStringLiteral("AtpUnconfirmedSendDate"),
                      .stampModDate = true,
                      .where = QStringLiteral("PaymentRequestUtils.setUnconfirmedSendDate")}
        .write(id, when);
}

bool PaymentRequestUtils::setAccountingWriteOwed(qint64 id, const std::optional<QDateTime> &since)
{
    return sqlRowMark{.table = PaymentRequestSql::t,
                      .column = QStringLiteral("AtpAccountingWriteOwed"),
                      .stampModDate = false,
                      .where = QStringLiteral("PaymentRequestUtils.setAccountingWriteOwed")}
        .write(id, since);
}

void PaymentRequestUtils::keepInvoiceKey(qint64 id, const QString &key)
{
    // A negative Id or an empty key is passed over silently, so a caller without a GUID cannot
    // wipe the stored one.
    if (id >= 0 && !key.isEmpty())
        sqlite::update(PaymentRequestSql::t, RowMap{{QStringLiteral("AtpInvoiceKey"), key}}, {id});
}
