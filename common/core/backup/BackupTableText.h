#pragma once

#include "common/core/backup/BackupRowText.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class BackupSnapshot;

// The backup rows of one table written on worker threads, while the interface thread only
// waits: the table's ids are cut into ranges, and each range is read through a connection of
// the backup's snapshot (BackupSnapshot, lent to the range's worker) and written by
// BackupRowText, in id order. Every range reads the same state of the file when the snapshot
// holds one.
//
// Each range is read in runs of runRows rows: between two runs it tells how many rows it has
// read (its future's progress) and stops once cancelled; a snapshot that holds no state lets
// the file go with each run, so that its writers wait for one run at most.
//
// A row BackupRowText does not reproduce is not written here: its id is kept, at its place,
// for the interface thread to write through its model.
class BackupTableText
{
public:
    // Where the rows come from. `select` reads the table's rows, `arguments` bound to its
    // first placeholders, and ends with three more: the range's rows have ids from the first to
    // the second, both included, at most the third of them, in id order.
    struct Source
    {
        std::shared_ptr<BackupSnapshot> snapshot;
        QString select;
        QVariantList arguments;
        BackupRowText writer;
    };

    // One range of ids, from `first` to `last` both included; about `rows` rows (for the room
    // made for their text).
    struct Range
    {
        qint64 first = 0;
        qint64 last = 0;
        qsizetype rows = 0;
    };

    // What a range made: its rows' text in pieces, each but the last followed by the row
    // whose id is at the same index of `oddIds`; a piece holds whole rows parted by ", ", and
    // may be empty. A failure (the file unreadable or damaged) is kept to be thrown by
    // written().
    struct Written
    {
        std::vector<QByteArray> pieces;
        std::vector<qint64> oddIds;
        std::exception_ptr failure;
    };

    // Starts writing `ranges` of `source`'s table, in order, on BackupSnapshot::workers().
    BackupTableText(Source source, const std::vector<Range> &ranges);
    // Ranges still running are cancelled, and waited for.
    ~BackupTableText();

    BackupTableText(const BackupTableText &) = delete;
    BackupTableText &operator=(const BackupTableText &) = delete;

    const Source &source() const { return *_source; }
    // Stops every range at its next run; written() then gives nothing.
    void cancel();
    // What the ranges made, in order, once every one has ended; `onRowsRead` is told the rows
    // read so far by all of them as they report it. Nothing when cancelled. Throws the first
    // range's failure.
    QCoro::Task<std::vector<Written>> written(std::function<void(int)> onRowsRead);

    // The ranges of a table of about `rows` rows whose ids go from `first` to `last`, for
    // `workers` threads: about as many ids in each, one range per some thousands of rows, at
    // most eight or one per worker; together they cover every id of the 64-bit integers once,
    // in order (the first begins at the lowest, the last ends at the highest).
    static std::vector<Range> ranges(qint64 first, qint64 last, qsizetype rows, int workers);
    // The rows each run of a range reads.
    static constexpr int runRows = 128;

private:
    std::shared_ptr<const Source> _source;
    std::vector<QFuture<Written>> _ranges;
};
