#pragma once

#include <QObject>

#include <QCoroTask>

#include <chrono>

// Work that the end of the process must not cut off: a call URSSAF may act on (a payment
// request, a customer registration) together with the local writes that record its answer.
// The road that does it holds a Guard from before the call until its answer is stored; the
// shell, asked to close, waits until no guard is held (at most a deadline) before it ends the
// process, so that a request URSSAF already holds is never left unrecorded. UI thread only.
//
//     InFlightWork::Guard working = InFlightWork::hold();
//     const ApiResponse answer = co_await Api::sendRequest(body);
//     ... store the answer ...
//     // released when `working` goes out of scope
class InFlightWork : public QObject
{
    Q_OBJECT
public:
    // Counts one piece of work for as long as it lives (or until release()). Movable.
    class Guard
    {
    public:
        Guard();
        ~Guard();
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

        void release();
        bool held() const { return _held; }

    private:
        bool _held = false;
    };

    static InFlightWork &instance();

    [[nodiscard]] static Guard hold();
    static int count();
    static bool idle() { return count() == 0; }

    // Completes once no guard is held, or when `timeout` has passed; gives whether the work
    // was done by then.
    static QCoro::Task<bool> waitUntilIdle(std::chrono::milliseconds timeout);

signals:
    // The last guard was released.
    void becameIdle();

private:
    InFlightWork() = default;
    void add(int delta);

    int _count = 0;
};
