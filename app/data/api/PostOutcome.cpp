#include "app/data/api/PostOutcome.h"

namespace {

// The outcome of a call that gave no usable answer, or nullopt when an answer came.
std::optional<PostOutcome> outcomeOfFailure(const ApiResponse &answer)
{
    switch (answer.failure) {
    case ApiFailure::none:
        return std::nullopt;
    case ApiFailure::addressRefused:
    case ApiFailure::unconfirmed:
    case ApiFailure::refusedBody:
    case ApiFailure::unreachable:
    case ApiFailure::secureConnection:
        return PostOutcome::notSent;
    case ApiFailure::timeout:
        return answer.requestSent ? PostOutcome::inDoubt : PostOutcome::notSent;
    case ApiFailure::dropped:
        return PostOutcome::inDoubt;
    case ApiFailure::unreadable:
        // A redirection or a client error tells that it was not taken, even when its body
        // cannot be read; a server error does not.
        return answer.httpStatus >= 300 && answer.httpStatus < 500 ? PostOutcome::refused
                                                                   : PostOutcome::inDoubt;
    }
    return PostOutcome::inDoubt;
}

// A server error may come after the request was stored: a gateway in front of URSSAF that
// gave up waiting, or URSSAF failing after its write.
bool serverError(const ApiResponse &answer)
{
    return answer.httpStatus >= 500 && answer.httpStatus < 600;
}

bool namesDuplicate(const QString &code)
{
    return code == QLatin1String(PostOutcomes::duplicateInvoiceCode);
}

} // namespace

PostOutcome PostOutcomes::ofPaymentRequest(const ApiResponse &answer)
{
    if (answer.httpStatus == 401)
        return PostOutcome::tokenRefused;
    if (const std::optional<PostOutcome> failed = outcomeOfFailure(answer))
        return *failed;
    if (serverError(answer))
        return PostOutcome::inDoubt;
    if (answer.error && namesDuplicate(answer.error->code))
        return PostOutcome::duplicateInvoice;
    const SendRequestResponse *response = answer.datasAs<SendRequestResponse>();
    if (!answer.success || !response)
        return PostOutcome::refused;
    if (!response->idDemandePaiement.isEmpty())
        return PostOutcome::accepted;
    // A refused item comes back in a 200 with its errors.
    if (response->errors.contains(QLatin1String(duplicateInvoiceCode)))
        return PostOutcome::duplicateInvoice;
    return response->errors.isEmpty() ? PostOutcome::inDoubt : PostOutcome::refused;
}

PostOutcome PostOutcomes::ofRegistration(const ApiResponse &answer)
{
    if (answer.httpStatus == 401)
        return PostOutcome::tokenRefused;
    if (const std::optional<PostOutcome> failed = outcomeOfFailure(answer))
        return *failed;
    if (serverError(answer))
        return PostOutcome::inDoubt;
    const AddCustomerResponse *response = answer.datasAs<AddCustomerResponse>();
    if (!answer.success || !response)
        return PostOutcome::refused;
    return response->idClient.isEmpty() ? PostOutcome::inDoubt : PostOutcome::accepted;
}
