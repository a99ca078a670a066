#pragma once

#include "app/data/accounting/worker/AccountingRead.h"

#include <QString>

#include <atomic>
#include <coroutine>
#include <memory>
#include <utility>

// The interface thread's side of one read of AccountingWorker: its outcome and the coroutine
// waiting for it. Finished once, on the interface thread, by the worker's answer or by a
// newer read of the same kind; whatever comes after is dropped.
class AccountingPendingBase
{
public:
    virtual ~AccountingPendingBase() = default;

    bool finished() const { return _finished; }
    // Finishes with the neutral value; false when it was finished already.
    bool finishNeutral(AccountingReadStatus status, const QString &error,
                       FailureKind failure = FailureKind::unexpected);
    // Resumes the waiting coroutine, if it waits.
    void resume();

    // Set from the interface thread when a newer read of the same kind is asked for; read by
    // the worker between and inside steps.
    std::atomic<bool> cancelled{false};

    // co_await on the pending read: resumes once it is finished.
    struct Awaiter
    {
        AccountingPendingBase &pending;
        bool await_ready() const noexcept { return pending._finished; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { pending._waiter = waiter; }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{*this}; }

protected:
    bool markFinished(AccountingReadStatus status, const QString &error);
    virtual void clearValue() = 0;

    AccountingReadStatus _status = AccountingReadStatus::done;
    QString _error;
    FailureKind _failure = FailureKind::unexpected;

private:
    bool _finished = false;
    std::coroutine_handle<> _waiter;
};

template <class T> class AccountingPending : public AccountingPendingBase
{
public:
    // Finishes with `value`; false (and the value dropped) when it was finished already.
    bool finish(T value)
    {
        if (!markFinished(AccountingReadStatus::done, QString()))
            return false;
        _value = std::move(value);
        return true;
    }
    AccountingRead<T> take() { return {_status, std::move(_value), _error, _failure}; }

protected:
    void clearValue() override { _value = T{}; }

private:
    T _value{};
};
