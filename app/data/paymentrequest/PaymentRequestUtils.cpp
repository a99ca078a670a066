#include "app/data/paymentrequest/PaymentRequestUtils.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlRelink.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>
#include <QHash>

qint64 PaymentRequestUtils::lastNumber()
{
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT MAX([RequestNumber]) as value FROM [PAYMENT_REQUEST]"));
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

PreparedRequestState PaymentRequestUtils::preparedState(qint64 id)
{
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT [RequestSend], [AtpIdDemandePaiement], [Deleted] FROM "
                       "[PAYMENT_REQUEST] WHERE [Id] = ?"),
        {id});
    if (rows.isEmpty() || DataUtils::checkBool(rows.first().value(u"Deleted")))
        return PreparedRequestState::gone;
    if (DataUtils::checkBool(rows.first().value(u"RequestSend")) ||
        !DataUtils::checkString(rows.first().value(u"AtpIdDemandePaiement")).isEmpty())
        return PreparedRequestState::sent;
    return PreparedRequestState::prepared;
}

PreparedRequestState PaymentRequestUtils::deletePrepared(qint64 id)
{
    SqliteTransaction transaction(sqlite::connection());
    const PreparedRequestState state = preparedState(id);
    if (state == PreparedRequestState::prepared) {
        sqlite::softDelete(PaymentRequestSql::t, id);
        transaction.commit();
    }
    return state;
}

RequestInvoice PaymentRequestUtils::invoiceOf(const PaymentRequestModel &request)
{
    RequestInvoice invoice{.id = request.IdInvoice, .number = request.InvoiceNo};
    if (request.IdCustomer != -1) {
        const CustomerModel customer =
            CustomerUtils::getAsync({.id = request.IdCustomer, .defaultFilters = false});
        if (customer.isNotEmpty())
            invoice.customer = customer.IdCustomerQVO;
    }
    return invoice;
}

int PaymentRequestUtils::setIdFileFromCompta(const QHash<qint64, qint64> &idFileByInvoice)
{
    return sqlRelink{QStringLiteral("PAYMENT_REQUEST"), QStringLiteral("IdInvoice"),
                     QStringLiteral("IdFile"), true}
        .run([&](const QVariant &idInvoice, const QVariant &) -> QVariant {
            return idFileByInvoice.value(DataUtils::checkInt(idInvoice, -1), -1);
        });
}

bool PaymentRequestUtils::setUnconfirmedSendDate(qint64 id, const std::optional<QDateTime> &when)
{
    try {
        const RowMap columns{
            {QStringLiteral("AtpUnconfirmedSendDate"), sqlColumnValue::write(when)},
            {QStringLiteral("ModDate"),
             sqlColumnValue::write(std::optional<QDateTime>(QDateTime::currentDateTime()))}};
        return sqlite::update(PaymentRequestSql::t, columns, {id}) == 1;
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (PaymentRequestUtils.setUnconfirmedSendDate) =>"
                             << error.what();
        return false;
    }
}
