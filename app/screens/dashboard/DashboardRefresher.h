#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

// Runs the dashboard's refreshes one at a time. A request while none runs starts one from the
// event loop (the caller's build goes on first). A request that arrives while one runs joins
// it when that refresh has not read yet (with Joining::untilRead, until its work calls
// readBegun()): that refresh serves it. Otherwise requests are coalesced into exactly one more
// refresh, started when the running one ends. Either way the last request is always served by
// a refresh that read the data after it.
class DashboardRefresher : public QObject
{
    Q_OBJECT
public:
    // One refresh; gives false when it failed.
    using Work = std::function<QCoro::Task<bool>()>;

    // never: every request made while a refresh runs asks for one more (its work may have read
    // already); untilRead: a request joins the running refresh until its work tells, through
    // readBegun(), that it reads the data from then on.
    enum class Joining { never, untilRead };

    explicit DashboardRefresher(Work work, QObject *parent = nullptr,
                                Joining joining = Joining::never);

    void request();
    // Told by the running refresh's work when it begins reading: later requests need another.
    void readBegun() { _joinable = false; }
    // Requests a refresh and completes once a refresh begun after this call has ended.
    QCoro::Task<> requestAndWait();

    bool isRunning() const { return _running; }
    bool isPending() const { return _pending; }
    // Requests served by the running refresh they joined, since construction.
    int joinedCount() const { return _joined; }
    // Refreshes begun and ended since construction.
    int startedCount() const { return _started; }
    int endedCount() const { return _ended; }

signals:
    // A refresh ended; `succeeded` is false when it failed.
    void finished(bool succeeded);

private:
    QCoro::Task<> run();

    Work _work;
    Joining _joining;
    bool _running = false;
    bool _pending = false;
    // The running refresh has not read yet: a request joins it.
    bool _joinable = false;
    bool _joinedThisRun = false;
    int _started = 0;
    int _ended = 0;
    int _joined = 0;
};
