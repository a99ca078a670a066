/*
 * Feeds queued ids to a callback in bounded runs. add queues a list and starts the runAll loop if
 * none is under way; the loop yields to the event loop, takes a run, awaits the callback and
 * repeats until the queue is empty.
 */
#include "app/screens/list_parts/FollowedRows.h"

#include <QPointer>

#include <QCoroTimer>

#include <chrono>

FollowedRows::FollowedRows(int runSize, Apply apply, QObject *parent)
    : QObject(parent)
    , _runSize(qMax(runSize, 1))
    , _apply(std::move(apply))
{
}

void FollowedRows::add(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    _waiting.append(ids);
    if (_running)
        return;
    _running = true;
    runAll();
}

void FollowedRows::clear()
{
    _waiting.clear();
    // Belongs to the first waiting list; left as it was, it would make the next list added lose
    // its first ids.
    _taken = 0;
}

QList<qint64> FollowedRows::takeRun()
{
    QList<qint64> run;
    while (run.size() < _runSize && !_waiting.isEmpty()) {
        // A run may span lists: with a run size of 256, lists of 300 and 10 ids give runs of 256
        // and 44 + 10 = 54. The reference is not used after removeFirst, which ends its validity.
        const QList<qint64> &first = _waiting.first();
        const qsizetype count = qMin(_runSize - run.size(), first.size() - _taken);
        run.append(first.mid(_taken, count));
        _taken += count;
        if (_taken == first.size()) {
            _waiting.removeFirst();
            _taken = 0;
        }
    }
    return run;
}

QCoro::Task<> FollowedRows::runAll()
{
    QPointer<FollowedRows> self(this);
    while (true) {
        // The writer's turn ends first: its rows are applied on the turns after it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return;
        QList<qint64> run = takeRun();
        if (run.isEmpty())
            break;
        co_await _apply(std::move(run));
        if (!self)
            co_return;
    }
    // Cleared before the signal, so a slot that calls add starts a new loop.
    _running = false;
    emit caughtUp();
}
