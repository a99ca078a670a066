#include "common/core/backup/BackupTableText.h"

#include "common/core/backup/BackupSnapshot.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Rows below which a table is not worth another range.
constexpr qsizetype rowsPerPart = 2048;

// How many ranges a table of `rows` rows is cut into for `workers` threads: not fewer than
// eight on a machine of few cores, whose workers then take the ranges in turn.
int partsFor(qsizetype rows, int workers)
{
    const qsizetype most = std::max(8, workers);
    return int(std::clamp<qsizetype>(rows / rowsPerPart + 1, 1, most));
}

// The text of a range as its runs make it. A run writes its rows into a text of its own,
// reused from run to run, which stays in memory the thread has already used: the range's
// growing text is copied to and grown only between runs, without the read lock, as growing
// it may make the system keep the thread for many milliseconds (fresh memory, a text moved
// to a larger place), and with it every writer of the file.
class RangePieces
{
public:
    explicit RangePieces(BackupTableText::Written &written)
        : _written(written)
    {
    }

    // The row of `row` appended by `writer`; false, with nothing appended, when it cannot
    // write it.
    bool append(BackupRowText &writer, sqlite3_stmt *row)
    {
        const qsizetype before = _run.size();
        if (!_run.isEmpty())
            _run += QByteArrayView(", ");
        if (writer.append(_run, row))
            return true;
        _run.truncate(before);
        return false;
    }
    // The row `id` left where it stands, for the interface thread.
    void leave(qint64 id)
    {
        endPiece();
        _written.pieces.push_back(std::exchange(_piece, {}));
        _written.oddIds.push_back(id);
    }
    // After a run of `read` rows, its rows joined to the range's text; after the first, room
    // made for the range's `rows` from the size of the run.
    void endRun(int read, qsizetype rows)
    {
        const qsizetype runBytes = _run.size();
        endPiece();
        if (_roomMade || read == 0)
            return;
        _roomMade = true;
        const qsizetype perRow = runBytes / read + 2;
        _piece.reserve(_piece.size() + (rows - read) * perRow * 5 / 4);
    }
    void finish()
    {
        endPiece();
        _written.pieces.push_back(std::move(_piece));
    }

private:
    void endPiece()
    {
        if (!_run.isEmpty()) {
            if (!_piece.isEmpty())
                _piece += QByteArrayView(", ");
            // Copied, not shared: the run's memory is kept for the next run.
            _piece += QByteArrayView(_run);
            _run.truncate(0);
        }
    }

    BackupTableText::Written &_written;
    QByteArray _piece;
    QByteArray _run;
    bool _roomMade = false;
};

// One range, on a worker thread: its rows' text, or what stopped it. A cancelled range's result
// is dropped by its future.
void writeRange(QPromise<BackupTableText::Written> &promise,
                const std::shared_ptr<const BackupTableText::Source> &source,
                BackupTableText::Range range)
{
    using Written = BackupTableText::Written;
    constexpr int runRows = BackupTableText::runRows;
    Written written;
    try {
        const BackupSnapshot::Lease lease = source->snapshot->lend();
        SqliteConnection &connection = lease.connection();
        SqliteStatement statement(connection, source->select);
        const int idColumn = int(statement.columnNames().indexOf(QStringLiteral("Id")));
        const int bounds = int(source->arguments.size()) + 1;
        for (int index = 0; index < source->arguments.size(); ++index)
            statement.bind(index + 1, source->arguments.at(index));
        statement.bind(bounds + 1, range.last);
        statement.bind(bounds + 2, runRows);
        BackupRowText writer = source->writer;
        RangePieces pieces(written);
        int rowsRead = 0;
        qint64 from = range.first;
        for (bool more = true; more && !promise.isCanceled();) {
            statement.bind(bounds, from);
            int read = 0;
            qint64 last = from;
            {
                // Held for the run: the many calls of each row then take no lock of their own.
                const SqliteHeld held(connection.handle());
                while (statement.step()) {
                    ++read;
                    last = sqlite3_column_int64(statement.handle(), idColumn);
                    if (!pieces.append(writer, statement.handle()))
                        pieces.leave(last);
                }
            }
            // The statement is ready for the next run; without a held state, the file goes
            // with it.
            statement.reset();
            rowsRead += read;
            promise.setProgressValue(rowsRead);
            pieces.endRun(read, range.rows);
            // The next run begins after the last id read, unless that was the range's last
            // (the highest id of all included).
            more = read == runRows && last < range.last;
            from = more ? last + 1 : from;
        }
        pieces.finish();
    } catch (...) {
        written.failure = std::current_exception();
    }
    promise.addResult(std::move(written));
}

} // namespace

BackupTableText::BackupTableText(Source source, const std::vector<Range> &ranges)
    : _source(std::make_shared<const Source>(std::move(source)))
{
    // One source for every range, which each copies its writer from.
    for (const Range &range : ranges)
        _ranges.push_back(
            QtConcurrent::run(&BackupSnapshot::workers(), &writeRange, _source, range));
}

BackupTableText::~BackupTableText()
{
    cancel();
    for (QFuture<Written> &range : _ranges)
        range.waitForFinished();
}

void BackupTableText::cancel()
{
    for (QFuture<Written> &range : _ranges)
        range.cancel();
}

QCoro::Task<std::vector<BackupTableText::Written>>
BackupTableText::written(std::function<void(int)> onRowsRead)
{
    const auto rowsRead = [this] {
        int rows = 0;
        for (const QFuture<Written> &range : _ranges)
            rows += range.progressValue();
        return rows;
    };
    {
        // The ranges report their rows through their futures, at most a few times a second
        // each: enough for the gauge.
        std::vector<std::unique_ptr<QFutureWatcher<Written>>> watchers;
        for (const QFuture<Written> &range : _ranges) {
            auto watcher = std::make_unique<QFutureWatcher<Written>>();
            QObject::connect(watcher.get(), &QFutureWatcherBase::progressValueChanged,
                             watcher.get(), [rowsRead, onRowsRead](int) {
                                 if (onRowsRead)
                                     onRowsRead(rowsRead());
                             });
            watcher->setFuture(range);
            watchers.push_back(std::move(watcher));
        }
        for (const QFuture<Written> &range : _ranges) {
            // Awaited without its result: a cancelled range has none.
            QFuture<void> ended(range);
            co_await ended;
        }
    }
    if (onRowsRead)
        onRowsRead(rowsRead());
    std::vector<Written> written;
    if (std::any_of(_ranges.cbegin(), _ranges.cend(),
                    [](const QFuture<Written> &range) { return range.isCanceled(); }))
        co_return written;
    written.reserve(_ranges.size());
    for (QFuture<Written> &range : _ranges)
        written.push_back(range.takeResult());
    _ranges.clear();
    for (const Written &range : written) {
        if (range.failure)
            std::rethrow_exception(range.failure);
    }
    co_return written;
}

std::vector<BackupTableText::Range> BackupTableText::ranges(qint64 first, qint64 last,
                                                            qsizetype rows, int workers)
{
    const int parts = partsFor(rows, workers);
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Computed apart from the ids: last - first may not fit a qint64.
    const double width = (double(last) - double(first) + 1) / std::max(parts, 1);
    std::vector<Range> made;
    qint64 from = lowest;
    for (int part = 1; part < parts && width >= 1; ++part) {
        // Below double(last), itself at most 2^63: within the 64-bit integers.
        const double end = double(first) - 1 + width * part;
        if (end < double(from) || end >= double(last))
            break;
        const qint64 to = qint64(end);
        if (to < from || to >= last)
            break;
        made.push_back({from, to});
        from = to + 1;
    }
    made.push_back({from, highest});
    // A table's ids are about as many in ranges of one width, as its own are.
    for (Range &range : made)
        range.rows = rows / qsizetype(made.size()) + 1;
    return made;
}
