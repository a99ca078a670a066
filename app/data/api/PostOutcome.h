#pragma once

#include "app/data/api/ApiResponses.h"

// What became of a POST URSSAF may act on (a payment request, a customer registration), read
// from the call's result.
enum class PostOutcome {
    // URSSAF took it and gave its identifier.
    accepted,
    // URSSAF already holds a payment request for the invoice number (ERR_FACTURE_DOUBLON).
    duplicateInvoice,
    // The request may have reached URSSAF, but no answer says what became of it: no answer in
    // time after it was sent, a connection dropped before the answer, an answer that cannot be
    // read, a server error (5xx: the server may have stored it before it failed), or a 200
    // without the identifier it should carry.
    inDoubt,
    // URSSAF refused the token the call carried (HTTP 401): the request was not taken.
    tokenRefused,
    // Nothing left: no network, unknown host, refused certificate, refused address, or no
    // connection within the time.
    notSent,
    // URSSAF answered and did not take it (an error record, an item refused in "errors",
    // another client error).
    refused,
};

namespace PostOutcomes {

// The code URSSAF gives for an invoice number it already holds a payment request for.
inline constexpr const char *duplicateInvoiceCode = "ERR_FACTURE_DOUBLON";

// A result of Api::sendRequest.
PostOutcome ofPaymentRequest(const ApiResponse &answer);
// A result of Api::addCustomer.
PostOutcome ofRegistration(const ApiResponse &answer);

} // namespace PostOutcomes
