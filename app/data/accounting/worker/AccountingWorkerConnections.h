#pragma once

#include "host/platform/Platform.h"

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SqliteConnection;

// The state of the accounting link a read was asked under (copied on the interface thread).
struct AccountingLink
{
    QString path;
    bool connected = false;
    // QuarvoCompta::linkId: another one means a file was linked again (maybe at the same path).
    quint64 linkId = 0;
    std::chrono::milliseconds deadline{0};
    int busyTimeoutMs = 5000;
    // A write waits less: it is kept and made again later when the file stays busy.
    int writeBusyTimeoutMs = 1000;
    // The file the link examined (QuarvoCompta::linkedFile); none when not known.
    std::optional<platform::FileStamp> file;

    bool sameFile(const AccountingLink &other) const
    {
        return path == other.path && linkId == other.linkId;
    }
};

// The worker's read-only connections to the linked file, opened on demand, and the thread
// pool of parallel parts. Used on the worker thread (and its parts); interrupt() may be
// called from any thread.
class AccountingWorkerConnections
{
public:
    explicit AccountingWorkerConnections(int parts);
    ~AccountingWorkerConnections();

    // Closes the connections when no file is linked or another one is; remembers the link.
    void follow(const AccountingLink &link);
    // Whether the file at the link's path is still the one the link examined (its identity:
    // written in place, it stays that file); when another was put there (renamed over it), the
    // connections are closed and false given: nothing is read from or written into a file the
    // link did not examine, until it is linked anew. True when the link knows no file.
    bool fileInPlace();
    // Connection `index` (below partsLimit()), opened when needed. Throws SqlError.
    std::shared_ptr<SqliteConnection> at(int index);
    // The one read-write connection to the linked file (never created), opened when needed,
    // for the writes of URSSAF columns. Throws SqlError.
    std::shared_ptr<SqliteConnection> writer();
    // How many connections a read may use: the setting, 1 for a write-ahead-log file (its
    // readers do not keep writers out, so parts could read different states).
    int parts();
    void setParts(int parts);
    int partsSetting() const { return _parts.load(); }
    // Ends the statements running on every open connection (sqlite3_interrupt).
    void interrupt();
    QThreadPool &pool() { return _pool; }

    // The running read's "superseded" flag, while one runs: every connection's statements
    // end once it is raised (SqliteConnection::setCancelFlag).
    void setCancelled(const std::atomic<bool> *flag);
    const std::atomic<bool> *cancelled() const { return _cancelled; }

private:
    void close();

    std::mutex _mutex; // the list of open connections, against interrupt()
    AccountingLink _link;
    std::vector<std::shared_ptr<SqliteConnection>> _open;
    std::shared_ptr<SqliteConnection> _writer;
    bool _writeAheadLog = false;
    const std::atomic<bool> *_cancelled = nullptr;
    std::atomic<int> _parts;
    QThreadPool _pool;
};
