/*
 * Sorts payment requests into status groups twice over: as SQL conditions that narrow a query, and
 * as tests on a loaded row that give the exact answer. Both sides draw on the same code lists, so
 * changing a list moves them together. The SQL may keep more rows than the test accepts, never
 * fewer, so callers filter the rows again after reading.
 */
#include "app/data/paymentrequest/RequestStatus.h"

#include "app/data/paymentrequest/PaymentRequestModel.h"

#include <QStringList>

namespace {

// "30" is also the valid code, so a sent request with status "30" counts in both groups; the
// groups cannot be added up as if they were separate.
const QStringList sentCodes{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
const QStringList validCodes{QStringLiteral("30")};
const QStringList paidCodes{QStringLiteral("70"), QStringLiteral("120")};
const QStringList cancelCodes{QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("112")};
const QStringList rejectCodes{QStringLiteral("40"), QStringLiteral("60")};

bool isSent(const PaymentRequestModel &request)
{
    return request.RequestSend && !request.AtpIdDemandePaiement.isEmpty();
}

// "<expression> IN (?, ...)" (or NOT IN), one bound value per code.
RequestStatusCondition codeAmong(const QString &expression, const QStringList &codes,
                                 bool among = true)
{
    RequestStatusCondition condition{
        .sql = expression + (among ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN ("))};
    // For paidCodes this gives "... IN (?, ?)" with "70" and "120" bound in that order.
    for (qsizetype at = 0; at < codes.size(); ++at) {
        condition.sql += at ? QStringLiteral(", ?") : QStringLiteral("?");
        condition.arguments.append(codes.at(at));
    }
    condition.sql += u')';
    return condition;
}

// The requests whose status code is one of `codes`.
RequestStatusCondition statusCodeAmong(const QStringList &codes)
{
    // A NULL StatusCode makes IN yield NULL, which drops the row, just as an empty code is found
    // in none of the lists.
    return codeAmong(QStringLiteral("[PAYMENT_REQUEST].[StatusCode]"), codes);
}

} // namespace

QString toString(RequestStatus status)
{
    // Indexed by the enum's value, so the names must keep the order of RequestStatus and grow with
    // it.
    static const char *const names[] = {"all",  "prepare", "sent",  "valid",
                                        "paid", "cancel",  "reject"};
    return QStringLiteral("RequestStatus.") + QLatin1String(names[int(status)]);
}

RequestStatusCondition requestStatusCondition(RequestStatus status)
{
    switch (status) {
    case RequestStatus::all:
        return {};
    case RequestStatus::prepare:
        return {.sql = QStringLiteral("IFNULL([PAYMENT_REQUEST].[AtpIdDemandePaiement], '') = ''")};
    case RequestStatus::sent:
        // Looks at the code alone. requestStatusContains also asks for the sent flag and a
        // reference, and so leaves out the rows this lets through.
        return statusCodeAmong(sentCodes);
    case RequestStatus::valid:
        return statusCodeAmong(validCodes);
    case RequestStatus::paid:
        return statusCodeAmong(paidCodes);
    case RequestStatus::cancel:
        return statusCodeAmong(cancelCodes);
    case RequestStatus::reject:
        return statusCodeAmong(rejectCodes);
    }
    return {};
}

bool requestStatusContains(RequestStatus status, const PaymentRequestModel &request)
{
    const QString &code = request.StatusCode;
    switch (status) {
    case RequestStatus::all:
        return true;
    case RequestStatus::prepare:
        return request.AtpIdDemandePaiement.isEmpty();
    case RequestStatus::sent:
        return isSent(request) && sentCodes.contains(code);
    case RequestStatus::valid:
        return validCodes.contains(code);
    case RequestStatus::paid:
        return paidCodes.contains(code);
    case RequestStatus::cancel:
        return cancelCodes.contains(code);
    case RequestStatus::reject:
        return rejectCodes.contains(code);
    }
    return false;
}

bool requestIsToUpdate(const PaymentRequestModel &request)
{
    const QString &code = request.StatusCode;
    // Works by exclusion: an empty code, or one found in no list, still counts as able to change
    // and keeps being followed.
    return isSent(request) && !paidCodes.contains(code) && !cancelCodes.contains(code) &&
           !rejectCodes.contains(code);
}

RequestStatusCondition requestToUpdateCondition()
{
    RequestStatusCondition open =
        codeAmong(QStringLiteral("IFNULL([PAYMENT_REQUEST].[StatusCode], '')"),
                  paidCodes + cancelCodes + rejectCodes, false);
    // The text put in front has no "?", so the bound codes still match their places.
    open.sql.prepend(
        QStringLiteral("IFNULL([PAYMENT_REQUEST].[AtpIdDemandePaiement], '') <> '' AND "));
    return open;
}

bool requestIsInDoubt(const PaymentRequestModel &request)
{
    // Agrees with PreparedRequestState::unconfirmed, except that it judges the copy at hand and
    // does not look at deletion.
    return request.AtpUnconfirmedSendDate.has_value() && !request.RequestSend &&
           request.AtpIdDemandePaiement.isEmpty();
}
