#pragma once

#include <QString>
#include <QVariantList>

struct PaymentRequestModel;

// The status filter of request lists, dashboard tiles and charts, in selector order (0 to 6).
enum class RequestStatus {
    all,     // every request
    prepare, // not sent: no URSSAF identifier
    sent,    // sent, with an URSSAF identifier, status "10", "20" or "30"
    valid,   // status "30"
    paid,    // status "70" or "120"
    cancel,  // status "110", "111" or "112"
    reject,  // status "40" or "60"
};

// "RequestStatus." followed by the value's name.
QString toString(RequestStatus status);

// What SQL can tell of a status group: a condition on [PAYMENT_REQUEST] with its values bound
// to its "?" in order. It keeps every request of the group (and may keep a few others, which
// requestStatusContains then leaves out); empty for `all`.
struct RequestStatusCondition
{
    QString sql;
    QVariantList arguments;
};
RequestStatusCondition requestStatusCondition(RequestStatus status);

// Whether `request` belongs to `status`.
bool requestStatusContains(RequestStatus status, const PaymentRequestModel &request);

// Whether the status of `request` can still change at URSSAF: sent, with an URSSAF
// identifier, and not paid, cancelled or rejected.
bool requestIsToUpdate(const PaymentRequestModel &request);
// What SQL can tell of requestIsToUpdate, as requestStatusCondition tells of a group: an URSSAF
// identifier and none of those statuses (requestIsToUpdate then leaves out the few requests
// not marked sent).
RequestStatusCondition requestToUpdateCondition();

// Whether a send of `request` may have reached URSSAF without URSSAF confirming it: not sent,
// with the time of that send kept (AtpUnconfirmedSendDate). Listed among the requests not
// sent ("Préparées"), it is neither told nor counted as an ordinary prepared request.
bool requestIsInDoubt(const PaymentRequestModel &request);
