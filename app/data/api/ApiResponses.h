#pragma once

#include "app/data/api/ApiFailure.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

// URSSAF's answers to the three JSON calls. Every reader is lenient: a missing or mistyped
// value gives the empty text, and an unreadable body leaves the record as it was (empty for a
// new record). `toMap` lists the fields in declaration order; `toJsonString` and `toString`
// give that map as compact JSON.

// URSSAF's error body.
struct ErrorResponse
{
    QString code;
    QString message;
    QString description;

    // Accepts a JSON object, an array whose first element is that object, or the plain
    // rendering {code: C, message: M, description: D} of a text without double quotes.
    // A failure prints "**ERROR (ErrorResponse.fromJsonString) => " and the reason.
    void fromJsonString(const QString &text);
    void fromMap(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toMap() const;
    QString toJsonString() const;
    QString toString() const { return toJsonString(); }

    bool operator==(const ErrorResponse &) const = default;
};

// URSSAF's answer to a payment request.
struct SendRequestResponse
{
    QString idClient;
    QString idDemandePaiement;
    QString numFactureTiers;
    QString statut;
    // URSSAF's "errors" value rendered as text, empty when absent or null.
    QString errors;

    // True when the four identifying fields are non-empty (`errors` is not tested).
    bool check() const;

    // Accepts a JSON object or an array whose first element is that object. A failure prints
    // "**ERROR (SendRequestResponse.fromJsonString) => " and the reason, and gives false.
    bool fromJsonString(const QString &text);
    void fromMap(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toMap() const;
    QString toJsonString() const;
    QString toString() const { return toJsonString(); }

    bool operator==(const SendRequestResponse &) const = default;
};

// URSSAF's answer to a customer registration.
struct AddCustomerResponse
{
    QString idClient;

    // Accepts a JSON object only; a failure is silent and gives false.
    bool fromJsonString(const QString &text);
    void fromMap(const nlohmann::ordered_json &map);
    nlohmann::ordered_json toMap() const;
    QString toJsonString() const;
    QString toString() const { return toJsonString(); }

    bool operator==(const AddCustomerResponse &) const = default;
};

// What `datas` of an ApiResponse holds: nothing, a text (an answer body), or the call's answer
// record.
using ApiPayload = std::variant<std::monostate, QString, SendRequestResponse, AddCustomerResponse>;

// The result of one JSON call: `success` is true only for HTTP status 200, `datas` holds the
// call's record (200) or the body text (another status), and URSSAF's error record of a 400
// is in `error`, whatever the call (see Api).
struct ApiResponse
{
    bool success = false;
    ApiPayload datas;
    std::optional<ErrorResponse> error;
    // How the call went, beside what it gave (not part of any JSON form): the answer's HTTP
    // status (0 when none came), why no usable answer came, and whether the request was handed
    // to the connection, so that URSSAF may have received it.
    int httpStatus = 0;
    ApiFailure failure = ApiFailure::none;
    bool requestSent = false;
    // With `ApiFailure::refusedBody`: the value refused, named for the user, and why.
    QString refusedValue;

    // The payload as the given kind, or nullptr when it holds something else.
    template <typename T> const T *datasAs() const { return std::get_if<T>(&datas); }
};
