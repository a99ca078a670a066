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

std::vector<BackupTableText::Range> BackupTableText::ranges(qint64 first, qint64 last, int parts)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Widths computed apart from the ids: last - first may not fit a qint64.
    const double width = (double(last) - double(first) + 1) / std::max(parts, 1);
    std::vector<Range> made;
    qint64 after = lowest;
    for (int part = 1; part < parts && width >= 1; ++part) {
        const qint64 end = first - 1 + qint64(width * part);
        if (end <= after || end >= last)
            break;
        made.push_back({after, end});
        after = end;
    }
    made.push_back({after, highest});
    return made;
}

std::vector<BackupTableText::Range>
BackupTableText::rangesOf(const QList<linkPrimaryKeyGuid> &pairs)
{
    if (pairs.isEmpty())
        return ranges(0, 0, 1);
    const auto [first, last] = std::minmax_element(
        pairs.cbegin(), pairs.cend(),
        [](const linkPrimaryKeyGuid &a, const linkPrimaryKeyGuid &b) { return a.id < b.id; });
    std::vector<Range> made = ranges(first->id, last->id, partsFor(pairs.size()));
    for (const linkPrimaryKeyGuid &pair : pairs) {
        const auto holding =
            std::lower_bound(made.begin(), made.end(), pair.id,
                             [](const Range &range, qint64 id) { return range.last < id; });
        if (holding != made.end())
            ++holding->rows;
    }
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
        QByteArray piece;
        qint64 after = range.after;
        bool roomMade = false;
        for (int read = runRows; read == runRows && !shared.cancelled;) {
            statement.reset();
            statement.bind(bounds, after);
            read = 0;
            {
                // Held for the run: the many calls of each row then take no lock of their own.
                const SqliteHeld held(connection.handle());
                while (statement.step()) {
                    ++read;
                    after = sqlite3_column_int64(statement.handle(), idColumn);
                    const qsizetype before = piece.size();
                    if (!piece.isEmpty())
                        piece += QByteArrayView(", ");
                    if (!writer.append(piece, statement.handle())) {
                        piece.truncate(before);
                        written.pieces.push_back(std::exchange(piece, {}));
                        written.oddIds.push_back(after);
                    }
                }
            }
            // The run's read lock goes with its end.
            statement.reset();
            shared.rowsRead += read;
            if (!roomMade && read > 0) {
                // Room for the range's rows, from its first ones, made between runs: a text
                // growing under the read lock would at times be moved to a larger place, and
                // the system may then keep the thread, and the lock, for many milliseconds.
                roomMade = true;
                const qsizetype perRow = piece.size() / read + 2;
                piece.reserve(piece.size() + (range.rows - read) * perRow * 5 / 4);
            }
        }
        written.pieces.push_back(std::move(piece));
    } catch (...) {
        written.failure = std::current_exception();
    }
    return written;
}
