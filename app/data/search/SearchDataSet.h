#pragma once

#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/search/SearchModel.h"
#include "common/core/records/sqlDataSet.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The results of URSSAF searches, in memory (the data set "search"; never filled from SQL,
// never written). Each search replaces the rows with the answers and brings the matching
// local payment requests up to date with the status, transfer and reject that URSSAF sent.
//
// The coroutines use `this` until they end: the set must outlive them. None throws.
class SearchDataSet : public sqlDataSet<SearchModel>
{
public:
    // Asked to redraw whatever shows the results after each answer; may be empty. A caller
    // whose screen may close during the search guards it (QPointer).
    using Redraw = std::function<void()>;

    SearchDataSet();

    // The local time of the dates of an identifier search; when empty, the clock of the URSSAF
    // connection (ApiAccess.now).
    std::function<QDateTime()> now;
    // What went wrong in the calls of the last search: the result of each call whose answer
    // was not a success (its error record, status and cause). URSSAF's "no result" answer is
    // not a failure and is not listed.
    QList<ApiResponse> failures;

    // A local request whose send URSSAF had not confirmed (AtpUnconfirmedSendDate), found in
    // an answer by its invoice number and customer and stored as sent as an accepted send is
    // (PaymentRequestUtils::storeAccepted: only while it holds no reference): URSSAF's
    // identifier and status, RequestSend, and as RequestSendDate URSSAF's reception date when
    // the answer gives it, else the time of the unconfirmed send. Its invoice mark is owed and
    // made as an accepted send's is (RequestInvoiceMarks).
    struct Linked
    {
        PaymentRequestModel request;
        // The invoice mark: written, or owed for a busy file.
        AccountingWriteResult mark;
    };
    // The requests the last search (or look-up) linked, in the order they were met.
    QList<Linked> linked;

    // Clears the rows, then asks URSSAF: by identifier when `ids` is not empty (batches of
    // ten, dates ignored), else by period when both dates are given (two-day windows).
    // Every call is awaited before the next starts; none follows a call whose token URSSAF
    // refused (the token is then dropped).
    QCoro::Task<void> search(QStringList ids, bool addPaymentRequestData = true,
                             std::optional<QDateTime> dateDebut = std::nullopt,
                             std::optional<QDateTime> dateFin = std::nullopt, Redraw state = {});
    // One call of the search endpoint: appends the answer's results (a request already among
    // the rows is not appended again), updates the local requests its results name (by
    // URSSAF identifier, whatever their send date: URSSAF's period is on the invoice date) and
    // links the unconfirmed ones (stored before it returns), sorts, redraws. An answer that is
    // not a success changes nothing.
    QCoro::Task<void> callAPI(bool addPaymentRequestData, QDateTime dateDebut, QDateTime dateFin,
                              QStringList ids, Redraw state = {});
    // Clears the rows, then asks URSSAF about each of `days` (one call per day, from its
    // start to its end, each awaited): the look-up of requests whose send URSSAF did not
    // confirm, which it links when it meets them.
    QCoro::Task<void> lookUp(QList<QDate> days);

    // Appends the results of one answer text. A malformed answer keeps the rows read before
    // the fault and prints a diagnostic line. Gives the URSSAF identifiers of the results read.
    QStringList fillFromJsonString(const QString &text);
    // Sorts the rows by RequestSendDate, oldest first (an absent date counts as now).
    void reorder();

    // The current row, or a blank result when there is none.
    SearchModel row();

private:
    // Copies what each row of the answer (its identifiers `answered`) received into the local
    // request of that identifier, links the unconfirmed requests the rows name (appended to
    // `linked`), and stores them, off the interface thread. Throws SqlError.
    QCoro::Task<void> updatePaymentRequests(bool addPaymentRequestData, QStringList answered);
    // Marks the invoices of the requests linked from `linked[first]` on.
    QCoro::Task<void> markLinked(qsizetype first);
    void clearSearch();
    // The last call's token was refused (HTTP 401).
    bool tokenRefused() const;
};
