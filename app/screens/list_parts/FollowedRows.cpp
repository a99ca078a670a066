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
    for (const qint64 id : ids)
        _waiting.insert(id);
    if (_running || _waiting.isEmpty())
        return;
    _running = true;
    runAll();
}

void FollowedRows::clear()
{
    _waiting.clear();
}

QCoro::Task<> FollowedRows::runAll()
{
    QPointer<FollowedRows> self(this);
    while (true) {
        // The writer's turn ends first: its rows are applied on the turns after it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return;
        if (_waiting.isEmpty())
            break;
        QList<qint64> run;
        run.reserve(qMin<qsizetype>(_runSize, _waiting.size()));
        for (auto id = _waiting.begin(); id != _waiting.end() && run.size() < _runSize;) {
            run.append(*id);
            id = _waiting.erase(id);
        }
        co_await _apply(std::move(run));
        if (!self)
            co_return;
    }
    _running = false;
    emit caughtUp();
}
