#pragma once

#include <QList>
#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>

// The rows of a list that were written (StoredRowChanges), applied a run of ids at a time, one
// run per turn of the event loop: a write of any size (a backup's relinking, a restore, a sync
// over every request) keeps each turn of the window short, and each run costs the rows it
// takes, not the list. An id told again while it waits is applied once.
//
//     _followed = new FollowedRows(256, [this](QList<qint64> ids) { return apply(ids); }, this);
//     ...
//     _followed->add(idsTheListHolds);  // the runs follow on the next turns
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

    int _runSize;
    Apply _apply;
    QSet<qint64> _waiting;
    bool _running = false;
};
