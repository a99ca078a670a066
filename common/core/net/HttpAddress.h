#pragma once

#include <QString>
#include <QUrl>

// The rule for the addresses the program calls over HTTP, shared by the URSSAF client and the
// update check.
namespace HttpAddress {

// True for a valid https address with a host, and for a plain http address whose host is a
// loopback one (127.0.0.0/8, ::1, localhost), which only local test servers have. Addresses
// carrying a user name or password are refused.
bool isAllowed(const QUrl &address);

// The base address followed by `path` (a "/" is put between them when the base does not end
// with one). Query and fragment of the base are dropped.
QUrl endpoint(const QUrl &base, const QString &path);

} // namespace HttpAddress
