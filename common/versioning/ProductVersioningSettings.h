#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

class SecureStore;

// Where the maker's update service is and the token it asks for. Neither is part of the
// program's text: they are read from the secure store, where the installation puts them, and
// are never shown or written to the diagnostic output.
struct ProductVersioningSettings
{
    // Absolute https address of the service (plain http only for a loopback test server).
    QUrl baseUrl;
    // Sent as the request header "token".
    QString token;

    // Secure-store keys of the two values.
    static constexpr const char *addressKey = "update-service-address";
    static constexpr const char *tokenKey = "update-service-token";

    bool isComplete() const { return baseUrl.isValid() && !token.isEmpty(); }

    // The settings in force; empty until set or loaded.
    static const ProductVersioningSettings &current();
    static void set(ProductVersioningSettings settings);
    // Reads both values from `store` and makes them current (missing ones stay empty).
    static QCoro::Task<void> load(SecureStore &store);
};
