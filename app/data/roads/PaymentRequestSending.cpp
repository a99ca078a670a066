#include "app/data/roads/PaymentRequestSending.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/api/Api.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/api/PostOutcome.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/paymentrequest/PaymentRequestUtils.h"
#include "app/data/paymentrequest/RequestInvoiceMarks.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/search/UnconfirmedSends.h"
#include "app/data/settings/SettingData.h"
#include "common/core/records/sqlRowMark.h"
#include "common/core/sql/SqlError.h"

#include <QDebug>

#include <optional>
#include <utility>

namespace {

using SentOutcome = PaymentRequestSent::Outcome;

void warnSending(const QString &operation, const QString &error)
{
    qWarning().noquote()
        << QStringLiteral("**ERROR (PaymentRequestSending.%1) => ").arg(operation) + error;
}

// The request as stored now; none when it is no longer stored (deleted) or cannot be read.
std::optional<PaymentRequestModel> requestAsStored(qint64 id)
{
    try {
        PaymentRequestDataSet requests;
        if (requests.fill({.id = id}) > 0)
            return requests.rows()[0];
    } catch (const SqlError &error) {
        warnSending(QStringLiteral("requestAsStored"), QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// The doubt of a send on its way, written before the body leaves and cleared when URSSAF did
// not take it: a mark of the row, its ModDate left alone (a refused send changes nothing).
// None when written, else why it was not.
std::optional<FailureKind> markSendInFlight(qint64 id, const std::optional<QDateTime> &when)
{
    return sqlRowMark{.table = PaymentRequestSql::t,
                      .column = QStringLiteral("AtpUnconfirmedSendDate"),
                      .stampModDate = false,
                      .where = QStringLiteral("PaymentRequestSending.markSendInFlight")}
        .writeOrWhy(id, when);
}

bool holdsAReference(const PaymentRequestModel &request)
{
    return request.RequestSend || !request.AtpIdDemandePaiement.isEmpty();
}

// What the linked accounting file holds under the request's invoice Id, and whose file it is.
struct InvoiceInFile
{
    RequestInvoiceCheck invoice;
    LinkedProvider provider;
    // Why it could not be read (held by the accounting program past the wait, damaged, none
    // linked): the invoice is then unchecked, and nothing may be posted.
    std::optional<FailureKind> unread;
};

// The file's companies and the row under the invoice Id, read together.
struct InvoiceRowAndCompanies
{
    RequestInvoiceCheck invoice;
    QList<ProviderCompany> companies;
};

QCoro::Task<InvoiceInFile> requestInvoiceInFile(PaymentRequestModel request)
{
    // Its local customer is read here, on the interface thread; the invoice on the worker.
    RequestInvoice invoice;
    try {
        invoice = PaymentRequestUtils::invoiceOf(request);
    } catch (const SqlError &error) {
        warnSending(QStringLiteral("requestInvoiceInFile"), QString::fromUtf8(error.what()));
        co_return InvoiceInFile{.unread = OutsideFailure::kindOf(error)};
    }
    std::function<InvoiceRowAndCompanies(AccountingReadContext &)> find =
        [invoice](AccountingReadContext &context) {
            return InvoiceRowAndCompanies{QuarvoComptaAccountingDocumentDataSet::findRequestInvoice(
                                              context.connection(), invoice),
                                          LinkedProvider::readCompanies(context.connection())};
        };
    const QString kind = QStringLiteral("send.requestInvoice.%1").arg(request.Id);
    const AccountingRead<InvoiceRowAndCompanies> found =
        co_await AccountingWorker::shared().read<InvoiceRowAndCompanies>(kind, std::move(find));
    if (!found.ok()) {
        warnSending(QStringLiteral("requestInvoiceInFile"), found.error);
        co_return InvoiceInFile{.unread = found.failure};
    }
    co_return InvoiceInFile{found.value.invoice,
                            LinkedProvider::judge(setting::data->company, found.value.companies),
                            std::nullopt};
}

// The end of a look-up, the request read again inside the claim: URSSAF holds it when it was
// linked, by this look-up or by another search meanwhile.
PaymentRequestSent afterLookUp(const UnconfirmedSends::LookUp &lookUp,
                               const std::optional<PaymentRequestModel> &reread,
                               PaymentRequestSent result)
{
    if (!reread) {
        result.outcome = SentOutcome::gone;
        return result;
    }
    result.request = *reread;
    if (holdsAReference(*reread)) {
        result.outcome = SentOutcome::found;
        if (lookUp.outcome == UnconfirmedSends::LookUp::Outcome::found)
            result.mark = lookUp.mark;
        return result;
    }
    if (lookUp.outcome == UnconfirmedSends::LookUp::Outcome::failed) {
        result.outcome = SentOutcome::lookUpFailed;
        result.failure = lookUp.failure;
        return result;
    }
    result.outcome = SentOutcome::notHeld;
    return result;
}

// URSSAF's acceptance stored into the request with the debt of its invoice mark, then the
// mark written; a request whose row is gone, or whose write failed, still gets its mark when
// the file takes it at once (nothing could keep it for later).
QCoro::Task<PaymentRequestSent> storeAcceptance(PaymentRequestSent result,
                                                SendRequestResponse response,
                                                SapRequestStatusList statusLabels)
{
    const PaymentRequestUtils::AcceptedSend accepted{
        .idDemandePaiement = response.idDemandePaiement,
        .statusCode = response.statut,
        .statusLabel = statusLabels.titleOfCode(response.statut),
        .sentAt = QDateTime::currentDateTime()};
    PaymentRequestModel sent = result.request;
    sent.AtpIdDemandePaiement = accepted.idDemandePaiement;
    sent.StatusCode = *accepted.statusCode;
    sent.StatusLabel = *accepted.statusLabel;
    sent.RequestSendDate = accepted.sentAt;
    sent.RequestSend = true;
    sent.AtpUnconfirmedSendDate.reset();
    result.outcome = SentOutcome::accepted;
    result.request = sent;
    try {
        switch (PaymentRequestUtils::storeAccepted(sent.Id, accepted)) {
        case PaymentRequestUtils::AcceptedStore::stored:
            result.stored = PaymentRequestSent::Stored::stored;
            break;
        case PaymentRequestUtils::AcceptedStore::sentMeanwhile:
            result.stored = PaymentRequestSent::Stored::sentMeanwhile;
            break;
        case PaymentRequestUtils::AcceptedStore::gone:
            result.stored = PaymentRequestSent::Stored::gone;
            break;
        }
    } catch (const SqlError &error) {
        warnSending(QStringLiteral("storeAcceptance"), QString::fromUtf8(error.what()));
        result.stored = PaymentRequestSent::Stored::failed;
        result.storeFailure = OutsideFailure::kindOf(error);
    }
    switch (result.stored) {
    case PaymentRequestSent::Stored::stored:
        result.mark = co_await RequestInvoiceMarks::write(sent.Id);
        if (const std::optional<PaymentRequestModel> stored = requestAsStored(sent.Id))
            result.request = *stored;
        break;
    case PaymentRequestSent::Stored::sentMeanwhile: {
        const std::optional<PaymentRequestModel> stored = requestAsStored(sent.Id);
        if (stored)
            result.request = *stored;
        // A search linked this very send meanwhile: one request at URSSAF, stored and marked
        // as any acceptance. Another reference's invoice is that reference's to mark.
        if (!stored || stored->AtpIdDemandePaiement != accepted.idDemandePaiement)
            break;
        result.stored = PaymentRequestSent::Stored::stored;
        result.mark = co_await RequestInvoiceMarks::write(sent.Id);
        if (const std::optional<PaymentRequestModel> marked = requestAsStored(sent.Id))
            result.request = *marked;
        break;
    }
    case PaymentRequestSent::Stored::gone:
    case PaymentRequestSent::Stored::failed: {
        InvoiceMark mark;
        try {
            mark = RequestInvoiceMarks::of(sent);
        } catch (const SqlError &error) {
            warnSending(QStringLiteral("storeAcceptance"), QString::fromUtf8(error.what()));
            mark = {.invoice = {.id = sent.IdInvoice, .number = sent.InvoiceNo},
                    .idDemandePaiement = sent.AtpIdDemandePaiement,
                    .sentAt = accepted.sentAt};
        }
        AccountingWriteResult written = co_await AccountingWrites::invoiceSent(mark);
        // Nothing keeps a mark for later here.
        if (written.outcome == AccountingWriteOutcome::pending)
            written.outcome = AccountingWriteOutcome::failed;
        result.mark = written;
        break;
    }
    }
    co_return result;
}

// The start of both roads: the claim, then the request as stored. None, with the outcome set,
// when the road ends there: another road holds the request, the own data are being emptied,
// the request is gone, or it holds URSSAF's reference already (told to `onStored`).
std::optional<PaymentRequestModel> claimedAsStored(const RoadsInFlight::Claim &claim, qint64 id,
                                                   PaymentRequestSent &result,
                                                   const PaymentRequestSending::OnStored &onStored)
{
    if (!claim.held()) {
        result.outcome = RoadsInFlight::wiping() ? SentOutcome::wiping : SentOutcome::busy;
        return std::nullopt;
    }
    std::optional<PaymentRequestModel> stored = requestAsStored(id);
    if (!stored) {
        result.outcome = SentOutcome::gone;
        return std::nullopt;
    }
    result.request = *stored;
    if (holdsAReference(*stored)) {
        result.outcome = SentOutcome::alreadySent;
        if (onStored)
            onStored(result.request);
        return std::nullopt;
    }
    return stored;
}

} // namespace

QCoro::Task<PaymentRequestSent>
PaymentRequestSending::send(qint64 id, SapRequestStatusList statusLabels, OnStored onStored)
{
    PaymentRequestSent result;
    RoadsInFlight::Claim claim = RoadsInFlight::send(id);
    std::optional<PaymentRequestModel> stored = claimedAsStored(claim, id, result, onStored);
    if (!stored)
        co_return result;
    if (stored->toAPIJsonString().isEmpty()) {
        result.outcome = SentOutcome::unusable;
        co_return result;
    }
    // Posted only when the linked file holds its invoice as it was prepared: the settings'
    // numbers may be another company's, the amounts no longer the invoice's. Judged on the file
    // on disk: one renamed over the linked file since is linked anew first.
    co_await QuarvoCompta::followFileOnDisk();
    const InvoiceInFile inFile = co_await requestInvoiceInFile(*stored);
    if (inFile.unread) {
        result.outcome = SentOutcome::invoiceUnchecked;
        result.checkFailure = *inFile.unread;
        co_return result;
    }
    // Another provider's file: its invoices go out under no one's identity but their own.
    if (inFile.provider.isOther()) {
        result.outcome = SentOutcome::otherProvider;
        result.provider = inFile.provider;
        co_return result;
    }
    const RequestInvoiceCheck &invoice = inFile.invoice;
    // Its customer's record imported again or made again holds its URSSAF client identifier:
    // the customer takes its Id and GUID.
    if (invoice.isTheInvoice())
        CustomerUtils::followAccountingRecord(stored->IdCustomer, invoice.customerMoved);
    // Its totals are not known: whatever else changed, no amount may go out.
    if (invoice.unreadable) {
        result.outcome = SentOutcome::invoiceUnreadable;
        result.unreadableAmount = invoice.unreadable->describe();
        co_return result;
    }
    switch (invoice.row) {
    case RequestInvoiceRow::same:
        // Its customer's record given to someone else (a copy of the file): never sent as the
        // request's.
        if (invoice.otherCustomer) {
            result.outcome = invoice.otherCustomer->question ? SentOutcome::customerQuestion
                                                             : SentOutcome::otherCustomer;
            result.invoiceCustomer = *invoice.otherCustomer;
            co_return result;
        }
        result.customerRenamed = invoice.customerRenamed;
        break;
    case RequestInvoiceRow::changed:
        result.outcome = SentOutcome::invoiceChanged;
        result.invoiceChanges = invoice.describeChanges();
        result.customerRecord = invoice.customerRecord;
        result.customerRecordHolders = invoice.customerRecordHolders;
        if (invoice.otherCustomer)
            result.invoiceCustomer = *invoice.otherCustomer;
        co_return result;
    case RequestInvoiceRow::other:
    case RequestInvoiceRow::missing:
        result.outcome = SentOutcome::anotherFile;
        co_return result;
    }

    // Closing the application waits until the answer is stored.
    InFlightWork::Guard working = InFlightWork::hold();
    // A send URSSAF did not confirm is looked up before anything is posted again.
    if (stored->AtpUnconfirmedSendDate) {
        const QList<QDate> days = UnconfirmedSends::lookupDays(*stored);
        const UnconfirmedSends::LookUp lookUp = co_await UnconfirmedSends::lookUp(*stored, days);
        const std::optional<PaymentRequestModel> reread = requestAsStored(id);
        result = afterLookUp(lookUp, reread, result);
        if (result.outcome != SentOutcome::notHeld) {
            if (result.outcome == SentOutcome::found && onStored)
                onStored(result.request);
            co_return result;
        }
        stored = reread;
    }

    // The body of the request as stored now.
    const QString body = stored->toAPIJsonString();
    if (body.isEmpty()) {
        result.outcome = SentOutcome::unusable;
        co_return result;
    }
    // Kept before the body leaves: a kill while it is on its way leaves the doubt behind. A
    // doubt that cannot be kept (a full disk) stops the send: after a kill or a restart the
    // request would be offered as never sent, and posted again.
    const QDateTime postedAt = QDateTime::currentDateTime();
    const bool doubtWritten = !stored->AtpUnconfirmedSendDate.has_value();
    if (doubtWritten) {
        if (const std::optional<FailureKind> notKept = markSendInFlight(id, postedAt)) {
            result.outcome = SentOutcome::doubtNotKept;
            result.doubtFailure = *notKept;
            co_return result;
        }
        stored->AtpUnconfirmedSendDate = postedAt;
    }
    const ApiResponse answer = co_await Api::sendRequest(body);
    result.answer = answer;
    const PostOutcome outcome = PostOutcomes::ofPaymentRequest(answer);
    // URSSAF did not take it: the doubt of this send goes (an earlier send's stays).
    if (doubtWritten && (outcome == PostOutcome::notSent || outcome == PostOutcome::refused ||
                         outcome == PostOutcome::tokenRefused)) {
        markSendInFlight(id, std::nullopt);
        stored->AtpUnconfirmedSendDate.reset();
    }

    if (outcome == PostOutcome::duplicateInvoice) {
        // URSSAF holds a request for this invoice: it is looked up, never posted again.
        PaymentRequestModel pending = *stored;
        if (!pending.AtpUnconfirmedSendDate) {
            PaymentRequestUtils::setUnconfirmedSendDate(pending.Id, postedAt);
            pending.AtpUnconfirmedSendDate = postedAt;
        }
        const QList<QDate> days = UnconfirmedSends::lookupDays(pending, {postedAt});
        const UnconfirmedSends::LookUp lookUp = co_await UnconfirmedSends::lookUp(pending, days);
        const std::optional<PaymentRequestModel> reread = requestAsStored(id);
        result = afterLookUp(lookUp, reread, result);
        result.afterDuplicate = true;
        if (result.outcome == SentOutcome::notHeld)
            result.outcome = SentOutcome::duplicateNotFound;
        if (result.outcome == SentOutcome::found && onStored)
            onStored(result.request);
        co_return result;
    }
    if (outcome == PostOutcome::inDoubt) {
        // Never taken for a refusal: URSSAF may hold it. An earlier unconfirmed send keeps its
        // time: URSSAF refuses a second request for the invoice, so the first is the one it
        // may hold.
        result.outcome = SentOutcome::inDoubt;
        result.remembered = stored->AtpUnconfirmedSendDate.has_value();
        result.request.AtpUnconfirmedSendDate = stored->AtpUnconfirmedSendDate.value_or(postedAt);
        co_return result;
    }
    const SendRequestResponse *response = answer.datasAs<SendRequestResponse>();
    if (outcome != PostOutcome::accepted || !response) {
        result.outcome = SentOutcome::refused;
        co_return result;
    }
    result.request = *stored;
    result = co_await storeAcceptance(result, *response, statusLabels);
    // The lists show the request as sent before it is released for them.
    if (onStored && result.stored != PaymentRequestSent::Stored::gone)
        onStored(result.request);
    co_return result;
}

QCoro::Task<PaymentRequestSent> PaymentRequestSending::lookUp(qint64 id, OnStored onStored)
{
    PaymentRequestSent result;
    RoadsInFlight::Claim claim = RoadsInFlight::send(id);
    const std::optional<PaymentRequestModel> stored = claimedAsStored(claim, id, result, onStored);
    if (!stored)
        co_return result;
    if (!stored->AtpUnconfirmedSendDate) {
        result.outcome = SentOutcome::notHeld;
        co_return result;
    }
    InFlightWork::Guard working = InFlightWork::hold();
    const QList<QDate> days = UnconfirmedSends::lookupDays(*stored);
    const UnconfirmedSends::LookUp lookUp = co_await UnconfirmedSends::lookUp(*stored, days);
    const std::optional<PaymentRequestModel> reread = requestAsStored(id);
    result = afterLookUp(lookUp, reread, result);
    if (result.outcome == SentOutcome::found && onStored)
        onStored(result.request);
    co_return result;
}
