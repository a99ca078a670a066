#include "app/data/search/SearchDataSet.h"

#include "app/data/api/Api.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/RequestInvoiceMarks.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/search/SearchQuery.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteOffThread.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <exception>
#include <functional>

namespace {

// URSSAF answers a search that found nothing with HTTP 400 and this code.
const QString emptySearchCode = QStringLiteral("ERR_RECHERCHE_VIDE");

bool isEmptySearch(const ApiResponse &response)
{
    return response.error && response.error->code == emptySearchCode;
}

// The requests an answer names by their URSSAF identifier, whatever their send date (URSSAF's
// period is on the invoice date), and those whose send URSSAF has not confirmed. The
// identifiers are one bound value, however many. Each kind is found through its index, so an
// answer costs the rows it names, not the table.
QString candidateCondition()
{
    return QStringLiteral("[PAYMENT_REQUEST].[Id] IN (SELECT [Id] FROM [PAYMENT_REQUEST] WHERE ") +
           SqlText::inIdList(QStringLiteral("[AtpIdDemandePaiement]")) +
           QStringLiteral(" UNION SELECT [Id] FROM [PAYMENT_REQUEST] WHERE "
                          "[AtpUnconfirmedSendDate] IS NOT NULL)");
}

// The JSON array of the identifiers, for candidateCondition.
QString identifierList(const QStringList &ids)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

// The request whose unconfirmed send a result names: same invoice number and customer, not
// sent yet. URSSAF refuses a second request for one invoice number, so the result is that send.
PaymentRequestModel *unconfirmedRequestOf(PaymentRequestDataSet &requests, const SearchModel &row)
{
    if (row.numFactureTiers.isEmpty() || row.idClient.isEmpty())
        return nullptr;
    for (PaymentRequestModel &request : requests.rows()) {
        if (request.AtpUnconfirmedSendDate && !request.RequestSend &&
            request.AtpIdDemandePaiement.isEmpty() &&
            PaymentRequestHelper::sentInvoiceNo(request) == row.numFactureTiers &&
            request.AtpIdClient == row.idClient)
            return &request;
    }
    return nullptr;
}

// Stores a found request as an accepted send stores it, owing its invoice mark: sent when
// URSSAF received it, else at the time of the send URSSAF did not confirm. False when it holds
// a reference already (another road linked it meanwhile) or is gone.
bool link(PaymentRequestModel &request, const SearchModel &row)
{
    PaymentRequestUtils::AcceptedSend accepted{
        .idDemandePaiement = row.idDemandePaiement,
        .sentAt = row.receivedAt.value_or(
            request.AtpUnconfirmedSendDate.value_or(QDateTime::currentDateTime()))};
    if (row.received.status) {
        accepted.statusCode = row.statutCode;
        accepted.statusLabel = row.statutLibelle;
    }
    if (PaymentRequestUtils::storeAccepted(request.Id, accepted) !=
        PaymentRequestUtils::AcceptedStore::stored)
        return false;
    request.AtpIdDemandePaiement = accepted.idDemandePaiement;
    request.RequestSend = true;
    request.RequestSendDate = accepted.sentAt;
    request.AtpUnconfirmedSendDate.reset();
    request.AtpAccountingWriteOwed = accepted.sentAt;
    if (accepted.statusCode) {
        request.StatusCode = *accepted.statusCode;
        request.StatusLabel = *accepted.statusLabel;
    }
    return true;
}

// The start and the end of a day, as a search period gives them.
std::pair<QDateTime, QDateTime> wholeDay(const QDate &day)
{
    return {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59, 999))};
}

bool sameTransferAndReject(const PaymentRequestModel &request, const SearchModel &row)
{
    return request.TransfertAmount == row.mntVirement && request.TransfertDate &&
           row.dateVirement && request.TransfertDate->date() == row.dateVirement->date() &&
           request.RejectCode == row.rejetCode;
}

// Only what the answer carried reaches the request.
void copyReceived(PaymentRequestModel &request, const SearchModel &row)
{
    if (row.received.status) {
        request.StatusCode = row.statutCode;
        request.StatusLabel = row.statutLibelle;
    }
    if (row.received.transferAmount)
        request.TransfertAmount = row.mntVirement;
    if (row.received.transferDate)
        request.TransfertDate = row.dateVirement;
    if (row.received.reject) {
        request.RejectCode = row.rejetCode;
        request.RejectComment = row.rejetCommentaire;
    }
}

} // namespace

void SearchDataSet::clearSearch()
{
    clear();
    currentIndex = 0;
    failures.clear();
    linked.clear();
}

QCoro::Task<void> SearchDataSet::lookUp(QList<QDate> days)
{
    clearSearch();
    for (const QDate &day : std::as_const(days)) {
        const auto [start, end] = wholeDay(day);
        const QStringList none;
        co_await callAPI(false, start, end, none);
        if (tokenRefused())
            co_return;
    }
}

QCoro::Task<void> SearchDataSet::search(QStringList ids, bool addPaymentRequestData,
                                        std::optional<QDateTime> dateDebut,
                                        std::optional<QDateTime> dateFin, Redraw state)
{
    clearSearch();
    if (ids.isEmpty()) {
        if (!dateDebut || !dateFin)
            co_return;
        const QList<std::pair<QDateTime, QDateTime>> windows =
            SearchQuery::windows(*dateDebut, *dateFin);
        for (const auto &window : windows) {
            const QDateTime start = window.first;
            const QDateTime end = window.second;
            const QStringList none;
            co_await callAPI(addPaymentRequestData, start, end, none, state);
            if (tokenRefused())
                co_return;
        }
        co_return;
    }
    const QList<QStringList> batches = SearchQuery::batches(ids);
    for (const QStringList &batch : batches) {
        const QDateTime current = now ? now() : ApiAccess.now();
        co_await callAPI(addPaymentRequestData, current, current, batch, state);
        if (tokenRefused())
            co_return;
    }
}

bool SearchDataSet::tokenRefused() const
{
    return !failures.isEmpty() && failures.last().httpStatus == 401;
}

QCoro::Task<void> SearchDataSet::callAPI(bool addPaymentRequestData, QDateTime dateDebut,
                                         QDateTime dateFin, QStringList ids, Redraw state)
{
    const QString body = SearchQuery::body(dateDebut, dateFin, ids);
    const ApiResponse response = co_await Api::search(body);
    // A restore or a deletion begun while the answer (or a token) was awaited: nothing is
    // stored into the data being replaced; a later search finds the same results.
    if (RoadsInFlight::wiping()) {
        qWarning().noquote() << QStringLiteral(
            "SearchDataSet.callAPI() => answer dropped: own data being wiped");
        co_return;
    }
    const QString *answer = response.datasAs<QString>();
    if (!response.success || !answer) {
        if (!isEmptySearch(response)) {
            failures.append(response);
            qWarning().noquote() << QStringLiteral("SearchDataSet.callAPI() => ERROR: ") +
                                        (response.error ? response.error->toString()
                                                        : QStringLiteral("no usable answer"));
        }
        co_return;
    }
    const qsizetype firstLinked = linked.size();
    bool updated = false;
    try {
        const QStringList answered = fillFromJsonString(*answer);
        co_await updatePaymentRequests(addPaymentRequestData, answered);
        reorder();
        updated = true;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("SearchDataSet.callAPI() => ERROR: ") +
                                    QString::fromUtf8(error.what());
    }
    // The requests linked before a failure are stored: their invoices are marked all the same.
    co_await markLinked(firstLinked);
    if (updated && state)
        state();
}

QCoro::Task<void> SearchDataSet::markLinked(qsizetype first)
{
    // By index: `linked` is not touched while a mark runs, but its elements are copied out
    // before each wait all the same.
    for (qsizetype index = first; index < linked.size(); ++index) {
        const qint64 id = linked.at(index).request.Id;
        const AccountingWriteResult mark = co_await RequestInvoiceMarks::write(id);
        linked[index].mark = mark;
    }
}

QCoro::Task<void> SearchDataSet::updatePaymentRequests(bool addPaymentRequestData,
                                                       QStringList answered)
{
    // The rows of this answer (those of earlier answers were matched when they came), copied:
    // the rows shown may be painted while the requests are matched and written.
    const QSet<QString> inAnswer(answered.cbegin(), answered.cend());
    QList<SearchModel> results;
    for (const SearchModel &row : rows()) {
        // A result without an identifier would match a request that was never sent.
        if (!row.idDemandePaiement.isEmpty() && inAnswer.contains(row.idDemandePaiement))
            results.append(row);
    }
    // What each result found of its request, by the result's identifier.
    QHash<QString, PaymentRequestModel> found;
    QList<PaymentRequestModel> newlyLinked;
    // Read, matched and written in one job of the application's connection on a worker thread:
    // nothing else runs on the connection between the read and the write, and the window does
    // not wait for the commit, which waits for the disk.
    std::function<void()> matchAndWrite = [&] {
        PaymentRequestDataSet requests;
        requests.filter = candidateCondition();
        requests.filterArguments.append(identifierList(answered));
        requests.fill();
        for (const SearchModel &row : std::as_const(results)) {
            PaymentRequestModel *request = requests.rowFromIdDemandePaiement(row.idDemandePaiement);
            if (!request) {
                request = unconfirmedRequestOf(requests, row);
                if (!request || !link(*request, row))
                    continue;
                newlyLinked.append(*request);
            }
            found.insert(row.idDemandePaiement, *request);
            if (!row.received.any())
                continue;
            // The same request twice in the answers: a second, identical result changes
            // nothing.
            if (request->state == sqlDataSetStates::update && sameTransferAndReject(*request, row))
                continue;
            request->state = sqlDataSetStates::update;
            copyReceived(*request, row);
        }
        requests.post();
    };
    SqliteConnection &own = sqlite::connection();
    co_await SqliteOffThread::run(own, std::move(matchAndWrite));
    if (addPaymentRequestData) {
        for (SearchModel &row : rows()) {
            const auto request = found.constFind(row.idDemandePaiement);
            if (inAnswer.contains(row.idDemandePaiement) && request != found.constEnd()) {
                row.RequestSendDate = request->RequestSendDate;
                row.CustomerDesc = request->CustomerDesc;
            }
        }
    }
    for (const PaymentRequestModel &request : std::as_const(newlyLinked))
        linked.append({request, {}});
}
