#pragma once

#include <QString>

#include <memory>

class SqliteConnection;

// How tests, benchmarks and tools reach a fixture accounting file: the application's link
// holds no connection (every one of its connections lives on the accounting worker), so they
// open their own, and link a file known to be good without the check.
namespace AccountingFileLink {

// A connection of the caller's own to the accounting file at `path`, on the calling thread:
// read-write without create, with the link's current busy timeout, statement deadline and
// limits (QuarvoCompta::fileOptions()). Throws SqlError when it cannot be opened.
std::shared_ptr<SqliteConnection> open(const QString &path);
// The same to the linked file (QuarvoCompta::dbPath).
std::shared_ptr<SqliteConnection> openLinked();

// Makes `path` the linked, accepted accounting file without checking it or remembering it in
// the preferences: the accounting worker's reads and writes then run on it, on connections it
// opens anew (a new QuarvoCompta::linkId), the file as it is now being the one linked.
void link(const QString &path);

// No file linked: the worker closes its connections at its next job.
void unlink();

} // namespace AccountingFileLink
