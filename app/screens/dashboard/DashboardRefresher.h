#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

// Runs the dashboard's refreshes one at a time. A request while none runs starts one from the
// event loop (the caller's build goes on first); requests that arrive while one runs are
// coalesced into exactly one more refresh, started when it ends, so the last request is always
// served by a refresh that began after it.
class DashboardRefresher : public QObject
{
    Q_OBJECT
public:
    // One refresh; gives false when it failed.
    using Work = std::function<QCoro::Task<bool>()>;

    explicit DashboardRefresher(Work work, QObject *parent = nullptr);

    void request();
    // Requests a refresh and completes once a refresh begun after this call has ended.
    QCoro::Task<> requestAndWait();

    bool isRunning() const { return _running; }
    bool isPending() const { return _pending; }
    // Refreshes begun and ended since construction.
    int startedCount() const { return _started; }
    int endedCount() const { return _ended; }

signals:
    // A refresh ended; `succeeded` is false when it failed.
    void finished(bool succeeded);

private:
    QCoro::Task<> run();

    Work _work;
    bool _running = false;
    bool _pending = false;
    int _started = 0;
    int _ended = 0;
};
