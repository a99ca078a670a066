#pragma once

#include "common/core/backup/BackupRowText.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

// The backup rows of one table written on worker threads, while the interface thread only
// waits: the table's ids are cut into ranges, and each range is read through a read-only
// connection of its own to the database file and written by BackupRowText, in id order.
//
// The reads never keep the file from its writers for long: each range is read in runs of
// runRows rows, and the read lock goes with each run (the file keeps a rollback journal,
// where a reader holds back every commit). Like the interface thread's read, the rows are not
// one snapshot: a row written meanwhile is read as it is when its run comes.
//
// A row BackupRowText does not reproduce is not written here: its id is kept, at its place,
// for the interface thread to write through its model.
class BackupTableText
{
public:
    // What the ranges of every table of one backup share with the interface thread.
    struct Shared
    {
        // Rows read so far, for the gauge.
        std::atomic<int> rowsRead{0};
        // Raised when the backup is given up: every range stops at its next run.
        std::atomic<bool> cancelled{false};
    };

    // Where the rows come from. `select` reads the table's rows, `arguments` bound to its
    // first placeholders, and ends with three more: the range's rows come after the id of the
    // first, up to the id of the second, at most the third of them, in id order.
    struct Source
    {
        QString path;
        QString select;
        QVariantList arguments;
        BackupRowText writer;
    };

    // One range of ids: those over `after` and up to `last`; about `rows` rows (for the room
    // made for their text).
    struct Range
    {
        qint64 after = 0;
        qint64 last = 0;
        qsizetype rows = 0;
    };

    // What a range made: its rows' text in pieces, each but the last followed by the row
    // whose id is at the same index of `oddIds`; a piece holds whole rows parted by ", ", and
    // may be empty. A failure (the file unreadable or damaged) is kept to be thrown by take().
    struct Written
    {
        std::vector<QByteArray> pieces;
        std::vector<qint64> oddIds;
        std::exception_ptr failure;
    };

    // Starts writing `ranges` of `source`'s table, in order.
    BackupTableText(std::shared_ptr<Shared> shared, Source source,
                    const std::vector<Range> &ranges);
    // Ranges still running are told to stop, and are waited for.
    ~BackupTableText();

    BackupTableText(const BackupTableText &) = delete;
    BackupTableText &operator=(const BackupTableText &) = delete;

    // Every range has ended.
    bool finished() const;
    const Source &source() const { return *_source; }
    // What the ranges made, in order, once finished(); throws the first range's failure.
    std::vector<Written> take();

    // The ranges of a table of about `rows` rows whose ids go from `first` to `last`: about as
    // many ids in each, one range per some thousands of rows, at most eight or one per worker;
    // together they cover every id (the first has no lower bound, the last no upper one).
    static std::vector<Range> ranges(qint64 first, qint64 last, qsizetype rows);
    // The rows each run of a range reads.
    static constexpr int runRows = 128;

private:
    static int partsFor(qsizetype rows);
    static Written writeRange(const Source &source, Range range, Shared &shared);

    std::shared_ptr<Shared> _shared;
    std::shared_ptr<const Source> _source;
    std::vector<QFuture<Written>> _ranges;
};
