/*
 * Settles a read once, the first finish winning, and then wakes its coroutine; resume() before a
 * finish does nothing.
 */
#include "app/data/accounting/worker/AccountingWorkerPending.h"

bool AccountingPendingBase::finishNeutral(AccountingReadStatus status, const QString &error,
                                          FailureKind failure)
{
    // A late call must leave the winner's value and failure kind untouched.
    if (!markFinished(status, error))
        return false;
    _failure = failure;
    clearValue();
    return true;
}

bool AccountingPendingBase::markFinished(AccountingReadStatus status, const QString &error)
{
    if (_finished)
        return false;
    _finished = true;
    _status = status;
    _error = error;
    return true;
}

void AccountingPendingBase::resume()
{
    // Without a waiter nothing is lost: a later co_await sees _finished and does not suspend.
    if (!_finished || !_waiter)
        return;
    // Once: a later answer for the same read finds no waiter.
    std::exchange(_waiter, nullptr).resume();
}
