#include "common/core/backup/BackupSteps.h"

#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDebug>
#include <QFileInfo>

BackupSteps::BackupSteps(DataBackupControler &controler)
    : _controler(controler)
{
}

BackupSteps::~BackupSteps()
{
    // The snapshot's connections closed before the journal is switched back (the log mode's
    // own destructor), whatever the data sets that read them hold.
    if (_snapshot)
        _snapshot->close();
    _snapshot.reset();
}

qsizetype BackupSteps::textSize() const
{
    qsizetype size = jsonText.size();
    for (const QByteArray &piece : textBefore)
        size += piece.size();
    return size;
}

QCoro::Task<void> BackupSteps::enterWal()
{
    if (!_wal && sqlite::database)
        _wal = co_await BackupWal::enter(sqlite::database);
}

QCoro::Task<void> BackupSteps::takeSnapshot()
{
    const std::shared_ptr<SqliteConnection> own = sqlite::database;
    if (_snapshot || !own || !QFileInfo(own->path()).isFile())
        co_return;
    // Without the log mode a held state would keep every write of the application waiting:
    // held only when nothing may write the file (found damaged).
    bool holdOneState = _wal && _wal->active();
    if (!holdOneState) {
        const QList<RowMap> queryOnly = own->query(QStringLiteral("PRAGMA query_only"));
        holdOneState = !queryOnly.isEmpty() && queryOnly.first().valueAt(0).toInt() != 0;
    }
    if (!holdOneState)
        qWarning() << "BackupSteps::takeSnapshot => the file stays in its rollback journal: "
                      "its rows are read as they are when each is read";
    _snapshot = co_await BackupSnapshot::take(own, holdOneState);
}

void BackupSteps::readSnapshot(sqlDataSetBase &set)
{
    if (!_snapshot)
        return;
    // Not an owner: the snapshot's connections close with it, at closeSnapshot() or when the
    // controller goes (its data sets, of the subclass too, may be gone by then).
    set.sqlitedatabase =
        std::shared_ptr<SqliteConnection>(std::shared_ptr<void>(), _snapshot->own().get());
    _reading.push_back(&set);
}

void BackupSteps::closeSnapshot()
{
    _running.clear();
    for (sqlDataSetBase *set : std::exchange(_reading, {}))
        set->sqlitedatabase.reset();
    if (_snapshot)
        _snapshot->close();
    _snapshot.reset();
}

QCoro::Task<void> BackupSteps::endSnapshot()
{
    closeSnapshot();
    if (_wal)
        co_await _wal->emptyLog();
}

QCoro::Task<void> BackupSteps::endReading()
{
    // Closed before the journal is switched back: no other connection may hold the file then.
    closeSnapshot();
    if (_wal) {
        co_await _wal->leave();
        _wal.reset();
    }
}

linkPrimaryKeyGuidList BackupSteps::pairsOf(SqliteConnection &connection, const QString &table)
{
    linkPrimaryKeyGuidList pairs;
    // A backup only turns ids into GUIDs.
    pairs.load(table, &connection, linkPrimaryKeyGuidList::Lookups::guidsOfIds);
    return pairs;
}

QCoro::Task<linkPrimaryKeyGuidList> BackupSteps::snapshotPairs(QString table)
{
    // Named before the await (GCC 12 mishandles a lambda made inside an awaited expression).
    std::shared_ptr<BackupSnapshot> snapshot = _snapshot;
    QFuture<std::pair<linkPrimaryKeyGuidList, std::exception_ptr>> reading =
        QtConcurrent::run(&BackupSnapshot::workers(), [snapshot, table] {
            std::pair<linkPrimaryKeyGuidList, std::exception_ptr> read;
            try {
                const BackupSnapshot::Lease lease = snapshot->lend();
                read.first = pairsOf(lease.connection(), table);
            } catch (...) {
                read.second = std::current_exception();
            }
            return read;
        });
    std::pair<linkPrimaryKeyGuidList, std::exception_ptr> read = co_await reading;
    if (read.second)
        std::rethrow_exception(read.second);
    co_return std::move(read.first);
}

QCoro::Task<qsizetype> BackupSteps::countRows(QString table)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM [") + table + u']';
    if (!_snapshot)
        co_return sqlite::connection().query(count).value(0).valueAt(0).toLongLong();
    std::shared_ptr<BackupSnapshot> snapshot = _snapshot;
    QFuture<std::pair<qsizetype, std::exception_ptr>> counting =
        QtConcurrent::run(&BackupSnapshot::workers(), [snapshot, count] {
            std::pair<qsizetype, std::exception_ptr> counted{0, nullptr};
            try {
                const BackupSnapshot::Lease lease = snapshot->lend();
                counted.first = lease.connection().query(count).value(0).valueAt(0).toLongLong();
            } catch (...) {
                counted.second = std::current_exception();
            }
            return counted;
        });
    const std::pair<qsizetype, std::exception_ptr> counted = co_await counting;
    if (counted.second)
        std::rethrow_exception(counted.second);
    co_return counted.first;
}

QCoro::Task<linkPrimaryKeyGuidList> BackupSteps::indexedPairs(QList<linkPrimaryKeyGuid> pairs)
{
    // Made before the await (GCC 12, see snapshotPairs()).
    QFuture<linkPrimaryKeyGuidList> indexing = QtConcurrent::run(
        [](QList<linkPrimaryKeyGuid> taken) {
            linkPrimaryKeyGuidList list;
            list.setItems(std::move(taken));
            return list;
        },
        std::move(pairs));
    co_return co_await indexing;
}

std::pair<qint64, qint64> BackupSteps::idBounds(const QString &table) const
{
    // From the table's index, not from its rows (each its own select: SQLite looks up a lone
    // MIN or MAX, it reads the table for both together).
    const QString quoted = u'[' + table + u']';
    SqliteStatement bounds(*_snapshot->own(),
                           QStringLiteral("SELECT (SELECT MIN([Id]) FROM ") + quoted +
                               QStringLiteral("), (SELECT MAX([Id]) FROM ") + quoted + u')');
    bounds.step();
    return {bounds.value(0).toLongLong(), bounds.value(1).toLongLong()};
}

void BackupSteps::reserveText(qsizetype bytes)
{
    // A quarter more than the estimate: rows further on may be longer than the first ones.
    // Memory reserved and never written is not taken from the system.
    const qsizetype wanted = jsonText.size() + bytes + bytes / 4;
    if (wanted > jsonText.capacity())
        jsonText.reserve(wanted);
}

void BackupSteps::cancel()
{
    for (const std::weak_ptr<BackupTableText> &running : _running) {
        if (const std::shared_ptr<BackupTableText> text = running.lock())
            text->cancel();
    }
}

QCoro::Task<std::vector<BackupTableText::Written>>
BackupSteps::tableTextWritten(BackupTableText &text)
{
    // The gauge follows the rows the workers report.
    int told = 0;
    std::vector<BackupTableText::Written> written = co_await text.written([this, &told](int read) {
        if (read > told)
            _controler.advanceProgress(read - std::exchange(told, read));
    });
    co_return written;
}

void BackupSteps::appendTextPiece(QByteArray piece)
{
    if (!jsonText.isEmpty())
        textBefore.push_back(std::exchange(jsonText, {}));
    textBefore.push_back(std::move(piece));
}

void BackupSteps::openMember(const QString &jsonName)
{
    jsonText += QByteArray::fromStdString(nlohmann::ordered_json(jsonName.toStdString()).dump()) +
                QByteArrayLiteral(": [");
}

bool BackupSteps::closeMember()
{
    if (_controler.isCancelled())
        return false;
    jsonText += ']';
    return true;
}

BackupError BackupSteps::rowsNotWritten(const QString &jsonName, const std::exception &error) const
{
    qWarning().noquote() << QStringLiteral("sqlDataSet.toJson() => ERROR:") << error.what();
    const BackupTexts &texts = _controler.texts;
    return BackupError(texts.rowsNotWritten ? texts.rowsNotWritten(jsonName).toStdString()
                                            : std::string(error.what()));
}

QString BackupSteps::importFailure(const std::exception_ptr &failure, std::size_t row,
                                   const QString &member) const
{
    const BackupTexts &texts = _controler.texts;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SqlError &error) {
        if (OutsideFailure::kindOf(error) != FailureKind::unexpected)
            return OutsideFailure::forUser(error, QStringLiteral("DataBackupControler.restore"));
        return texts.rowRefused ? texts.rowRefused(row, member) : QString();
    } catch (const std::exception &) {
    }
    return texts.rowUnreadable ? texts.rowUnreadable(row, member) : QString();
}
