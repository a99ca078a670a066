#pragma once

#include "app/data/api/ApiFailure.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The result of one token request. After a failure every field is empty or absent.
struct AuthResponseDatas
{
    QString accessToken;
    // Local time after which the token is no longer valid; absent after a failure.
    std::optional<QDateTime> expiration;
    // The expiry lay before the moment the answer was read.
    bool isExpired = false;
    // Kept as received but never used: an expired token is replaced by a new request.
    QString refreshToken;
    // The HTTP status of the answer; 0 when none arrived. Not part of the JSON forms.
    int httpStatus = 0;
    // Why no answer could be used (unreadable also for an answer without a valid token or
    // lifetime); none after a success or a refusal. Not part of the JSON forms.
    ApiFailure failure = ApiFailure::none;

    // True when a token and an expiry are present.
    bool check() const { return !accessToken.isEmpty() && expiration.has_value(); }
    // URSSAF answered and refused the request (a client error: unknown client, wrong secret).
    bool refused() const { return httpStatus >= 400 && httpStatus < 500; }

    // The fields in order, "expiration" as yyyy-MM-dd HH:mm:ss.zzz or "null" when absent.
    // The map and `toJsonString` carry the tokens: never print them.
    nlohmann::ordered_json toMap() const;
    QString toJsonString() const;
    // The same JSON text with each non-empty token replaced by "***", safe for diagnostics.
    QString toString() const;
};
