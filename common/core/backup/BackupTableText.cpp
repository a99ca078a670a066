#include "common/core/backup/BackupTableText.h"

#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The workers of the backup's text: one core fewer than the machine has, left to the interface
// thread and the window system.
QThreadPool &textWorkers()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}

// Rows below which a table is not worth another range.
constexpr qsizetype rowsPerPart = 2048;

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

} // namespace

BackupTableText::BackupTableText(std::shared_ptr<Shared> shared, Source source,
                                 const std::vector<Range> &ranges)
    : _shared(std::move(shared))
    , _source(std::make_shared<const Source>(std::move(source)))
{
    // One source for every range, which each copies its writer from.
    for (const Range &range : ranges) {
        _ranges.push_back(QtConcurrent::run(&textWorkers(),
                                            [kept = _source, range, shared = _shared]() -> Written {
                                                return writeRange(*kept, range, *shared);
                                            }));
    }
}

BackupTableText::~BackupTableText()
{
    if (finished())
        return;
    _shared->cancelled = true;
    for (QFuture<Written> &range : _ranges)
        range.waitForFinished();
}

bool BackupTableText::finished() const
{
    return std::all_of(_ranges.cbegin(), _ranges.cend(),
                       [](const QFuture<Written> &range) { return range.isFinished(); });
}

std::vector<BackupTableText::Written> BackupTableText::take()
{
    std::vector<Written> written;
    written.reserve(_ranges.size());
    for (QFuture<Written> &range : _ranges)
        written.push_back(range.takeResult());
    _ranges.clear();
    for (const Written &range : written) {
        if (range.failure)
            std::rethrow_exception(range.failure);
    }
    return written;
}

std::vector<BackupTableText::Range> BackupTableText::ranges(qint64 first, qint64 last,
                                                            qsizetype rows)
{
    const int parts = partsFor(rows);
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Computed apart from the ids: last - first may not fit a qint64.
    const double width = (double(last) - double(first) + 1) / std::max(parts, 1);
    std::vector<Range> made;
    qint64 after = lowest;
    for (int part = 1; part < parts && width >= 1; ++part) {
        const double end = double(first) - 1 + width * part;
        if (end <= double(after) || end >= double(last))
            break;
        made.push_back({after, qint64(end)});
        after = qint64(end);
    }
    made.push_back({after, highest});
    // A table's ids are about as many in ranges of one width, as its own are.
    for (Range &range : made)
        range.rows = rows / qsizetype(made.size()) + 1;
    return made;
}

int BackupTableText::partsFor(qsizetype rows)
{
    // Not fewer on a machine of few cores, whose workers then take the ranges in turn: a
    // table is cut the same way everywhere.
    const qsizetype most = std::max(8, textWorkers().maxThreadCount());
    return int(std::clamp<qsizetype>(rows / rowsPerPart + 1, 1, most));
}

BackupTableText::Written BackupTableText::writeRange(const Source &source, Range range,
                                                     Shared &shared)
{
    Written written;
    try {
        SqliteConnection connection(source.path, {.readOnly = true});
        SqliteStatement statement(connection, source.select);
        const int idColumn = int(statement.columnNames().indexOf(QStringLiteral("Id")));
        const int bounds = int(source.arguments.size()) + 1;
        for (int index = 0; index < source.arguments.size(); ++index)
            statement.bind(index + 1, source.arguments.at(index));
        statement.bind(bounds + 1, range.last);
        statement.bind(bounds + 2, runRows);
        BackupRowText writer = source.writer;
        RangePieces pieces(written);
        qint64 after = range.after;
        for (int read = runRows; read == runRows && !shared.cancelled;) {
            statement.bind(bounds, after);
            read = 0;
            {
                // Held for the run: the many calls of each row then take no lock of their own.
                const SqliteHeld held(connection.handle());
                while (statement.step()) {
                    ++read;
                    after = sqlite3_column_int64(statement.handle(), idColumn);
                    if (!pieces.append(writer, statement.handle()))
                        pieces.leave(after);
                }
            }
            // The run's read lock goes with its end, and the statement is ready for the next.
            statement.reset();
            shared.rowsRead += read;
            pieces.endRun(read, range.rows);
        }
        pieces.finish();
    } catch (...) {
        written.failure = std::current_exception();
    }
    return written;
}
