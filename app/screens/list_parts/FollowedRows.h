#pragma once

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

// The rows of a list that were written (StoredRowChanges), applied a run of ids at a time, one
// run per turn of the event loop: a write of any size (a backup's relinking, a restore, a sync
// over every request) keeps each turn of the window short, and each run costs the rows it
// takes, not the list. The ids told are queued as told, whatever their number, without being
// looked at: lists told the same ids take the same runs, and may share their reads. An id told
// twice may be applied twice.
//
//     _followed = new FollowedRows(256, [this](QList<qint64> ids) { return apply(ids); }, this);
//     ...
//     _followed->add(ids);  // the runs follow on the next turns
//
// Interface thread only.
class FollowedRows : public QObject
{
    Q_OBJECT
public:
    // Reads the rows of `ids` again and shows them; awaited before the next run.
    using Apply = std::function<QCoro::Task<>(QList<qint64> ids)>;

    FollowedRows(int runSize, Apply apply, QObject *parent);

    // The ids join those waiting; the runs start on the next turn when none is under way.
    void add(const QList<qint64> &ids);
    // Forgets the ids waiting (the list reads all its rows again).
    void clear();
    // No id waits and no run is under way.
    bool idle() const { return !_running && _waiting.isEmpty(); }

signals:
    // The last run ended: every id added has been applied.
    void caughtUp();

private:
    QCoro::Task<> runAll();
    // The next run: up to _runSize ids from the front of those waiting.
    QList<qint64> takeRun();

    int _runSize;
    Apply _apply;
    // The lists of ids as told (shared with the teller's), and how far the first one is taken.
    QList<QList<qint64>> _waiting;
    qsizetype _taken = 0;
    bool _running = false;
};
