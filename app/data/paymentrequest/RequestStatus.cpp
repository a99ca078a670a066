#include "app/data/paymentrequest/RequestStatus.h"

#include "app/data/paymentrequest/PaymentRequestModel.h"

#include <QStringList>

namespace {

const QStringList sentCodes{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
const QStringList validCodes{QStringLiteral("30")};
const QStringList paidCodes{QStringLiteral("70"), QStringLiteral("120")};
const QStringList cancelCodes{QStringLiteral("110"), QStringLiteral("111"), QStringLiteral("112")};
const QStringList rejectCodes{QStringLiteral("40"), QStringLiteral("60")};

bool isSent(const PaymentRequestModel &request)
{
    return request.RequestSend && !request.AtpIdDemandePaiement.isEmpty();
}

} // namespace

QString toString(RequestStatus status)
{
    static const char *const names[] = {"all",  "prepare", "sent",  "valid",
                                        "paid", "cancel",  "reject"};
    return QStringLiteral("RequestStatus.") + QLatin1String(names[int(status)]);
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
    return isSent(request) && !paidCodes.contains(code) && !cancelCodes.contains(code) &&
           !rejectCodes.contains(code);
}

bool requestIsInDoubt(const PaymentRequestModel &request)
{
    return request.AtpUnconfirmedSendDate.has_value() && !request.RequestSend &&
           request.AtpIdDemandePaiement.isEmpty();
}
