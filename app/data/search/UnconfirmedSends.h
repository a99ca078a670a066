#pragma once

#include "app/data/accounting/writes/AccountingWrites.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <QCoroTask>

// Payment requests whose send may have reached URSSAF without URSSAF confirming it: the time
// of that send is kept with the request (AtpUnconfirmedSendDate, written by
// PaymentRequestUtils::setUnconfirmedSendDate), and the request is looked up
// at URSSAF before it is sent again, or when URSSAF answers that it holds its invoice number.
//
// No Part of URSSAF's interface says which date a period search filters on, so a look-up asks
// about the invoice's day and the day of every send in doubt, each in a call of its own, and
// takes the result of the same invoice number and customer (SearchDataSet links it).
namespace UnconfirmedSends {

// The days a look-up asks about: the invoice's day, the day of the request's unconfirmed send
// and the days of `also`, each once, in that order.
QList<QDate> lookupDays(const PaymentRequestModel &request, const QList<QDateTime> &also = {});

struct LookUp
{
    enum class Outcome {
        // URSSAF holds it: this look-up stored the request as sent and made its invoice mark
        // (or left it owed for a busy file).
        found,
        // Every call was answered and none named it for this look-up to link (another search
        // may have linked it meanwhile: the caller reads the request again).
        notFound,
        // A call failed: whether URSSAF holds it is not known.
        failed,
    };
    Outcome outcome = Outcome::notFound;
    // The request as stored once found.
    PaymentRequestModel request;
    // Its invoice mark (written, owed for a busy file, ...).
    AccountingWriteResult mark;
    // The first call that failed.
    ApiResponse failure;
};

// Looks `request` (an unconfirmed send, as stored) up on `days`. Never throws.
QCoro::Task<LookUp> lookUp(PaymentRequestModel request, QList<QDate> days);

} // namespace UnconfirmedSends
