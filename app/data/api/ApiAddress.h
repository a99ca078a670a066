#pragma once

#include <QString>
#include <QUrl>

// URSSAF's two environments for the API of service providers.
enum class ApiEnvironment { production, test };

// Base addresses of the URSSAF API and the rule deciding which addresses may be called.
class ApiAddress
{
public:
    // "https://api.urssaf.fr/" for production, "https://api-edi.urssaf.fr/" for the test
    // environment.
    static QUrl baseUrl(ApiEnvironment environment);

    // True for a valid https address with a host, and for a plain http address whose host is
    // a loopback one (127.0.0.0/8, ::1, localhost). Addresses carrying a user name or
    // password are refused.
    static bool isAllowed(const QUrl &address);

    // The base address followed by `path` (a "/" is put between them when the base does not
    // end with one). Query and fragment of the base are dropped.
    static QUrl endpoint(const QUrl &base, const QString &path);
};
