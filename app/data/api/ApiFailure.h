#pragma once

// Why a call to URSSAF gave no usable answer. Not part of any JSON form.
enum class ApiFailure {
    none,
    // Nothing was sent: the address is not one the client may call.
    addressRefused,
    // Nothing was sent: no network, or the host is unknown or cannot be reached.
    unreachable,
    // Nothing was sent: the secure connection was refused (certificate).
    secureConnection,
    // No answer in time (the request may have been sent, see `requestSent`).
    timeout,
    // The request was sent and the connection ended before a whole answer.
    dropped,
    // An answer came that cannot be read: malformed, too large, in a coding or charset that
    // cannot be decoded.
    unreadable,
    // Nothing was sent: the credentials were not confirmed for the provider's numbers in force,
    // or the token held was obtained for other numbers or other credentials.
    unconfirmed,
    // Nothing was sent: a value of the body is one URSSAF's rules refuse (`refusedValue` of
    // the response names it).
    refusedBody,
};

// URSSAF gave no answer at all: it could not be reached, the secure connection was refused, no
// answer came in time or the connection was cut. The connection is then taken as lost.
constexpr bool unanswered(ApiFailure failure)
{
    return failure == ApiFailure::unreachable || failure == ApiFailure::secureConnection ||
           failure == ApiFailure::timeout || failure == ApiFailure::dropped;
}
