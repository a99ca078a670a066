#include "app/data/accounting/link/AccountingFileChanges.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/accounting/worker/AccountingTableDigests.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDateTime>
#include <QDebug>

// What the worker knows of the linked file, touched on the worker thread only: the digests of
// the last look and the data version its write connection had then.
struct AccountingChangesWatch
{
    quint64 linkId = 0;
    std::weak_ptr<SqliteConnection> writer;
    qint64 dataVersion = -1;
    QHash<QString, quint64> digests;
};

namespace {

// What one look on the worker found.
struct FileLook
{
    enum class Kind {
        // The first digests of a linking.
        first,
        // Written by this application alone.
        own,
        // Written by another connection: `changed` names the tables.
        other,
        // Written within the last instant, by another connection: looked at again later.
        unsettled,
        // Another connection wrote while the digests were read: looked at again.
        again,
    };
    Kind kind = Kind::again;
    LinkedFileState state;
    QHash<QString, quint64> digests;
    QStringList changed;
};

// The file and its log alike, whatever linking they were read for and when.
bool sameFiles(const LinkedFileState &one, const LinkedFileState &other)
{
    return one.file == other.file && one.changeCounter == other.changeCounter &&
           one.log == other.log && one.logFrames == other.logFrames;
}

// On the worker thread. Throws SqlError.
FileLook lookAt(AccountingReadContext &context, AccountingChangesWatch &watch, const QString &path,
                quint64 linkId, const QStringList &tables, bool unreadBefore)
{
    FileLook look;
    // Taken first: a write from now on gives the file another state than this one.
    look.state = LinkedFileState::of(path);
    const std::shared_ptr<SqliteConnection> writer = context.writer();
    const qint64 before = writer->dataVersion();
    const bool known = watch.linkId == linkId && !watch.digests.isEmpty();
    const bool ownOnly = known && watch.writer.lock() == writer && before == watch.dataVersion;
    if (known && !ownOnly && !look.state.settled()) {
        look.kind = FileLook::Kind::unsettled;
        return look;
    }
    for (const QString &table : tables) {
        context.throwIfCancelled();
        look.digests.insert(table, AccountingTableDigests::of(context, table).whole());
    }
    // Written by another connection while the digests were read: they may hold its rows, and
    // they would count as this application's own.
    if (ownOnly && writer->dataVersion() != before)
        return look;
    if (known && !ownOnly) {
        for (const QString &table : tables) {
            if (look.digests.value(table) != watch.digests.value(table))
                look.changed.append(table);
        }
    }
    // Read again after the last look could not read it (a table was damaged): whatever read it
    // then failed, and reads again.
    if (unreadBefore)
        look.changed = tables;
    look.kind = !known && !unreadBefore ? FileLook::Kind::first
                : ownOnly               ? FileLook::Kind::own
                                        : FileLook::Kind::other;
    // The version before the digests: a write of another connection during them is looked at
    // again at the next look.
    watch = {.linkId = linkId, .writer = writer, .dataVersion = before, .digests = look.digests};
    return look;
}

} // namespace

AccountingFileChanges::AccountingFileChanges()
    : _watch(std::make_shared<AccountingChangesWatch>())
{
}

AccountingFileChanges &AccountingFileChanges::shared()
{
    static AccountingFileChanges changes;
    return changes;
}

bool AccountingFileChanges::due()
{
    if (!QuarvoCompta::connected || QuarvoCompta::linkId == 0)
        return false;
    if (_followedFor != QuarvoCompta::linkId)
        return true;
    // Only the stamps at each tick (nothing opened: the accounting program may be renaming a
    // new file over its own); the headers too while the file last looked at may have been
    // written again within the instant of its time.
    const QString &path = QuarvoCompta::dbPath;
    LinkedFileState now{.path = path,
                        .file = LinkedFileState::stampOf(path),
                        .log = LinkedFileState::stampOf(path + QStringLiteral("-wal")),
                        .readAtNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000};
    const bool sameStamps = now.file == _seen.file && now.log == _seen.log;
    if (sameStamps && _seen.settled())
        return false;
    if (sameStamps) {
        now = LinkedFileState::of(path);
        if (sameFiles(now, _seen)) {
            // Left alone since: its stamps tell any later write.
            if (now.settled())
                _seen = now;
            return false;
        }
    }
    // Still being written (an import may write for minutes): followed once it has settled.
    return now.settled();
}

QCoro::Task<AccountingFileChanges::Look> AccountingFileChanges::look()
{
    const quint64 linkId = QuarvoCompta::linkId;
    const QString path = QuarvoCompta::dbPath;
    const QStringList tables = QuarvoComptaFileCheck::tables();
    const bool unreadBefore = _unreadFor == linkId;
    std::function<FileLook(AccountingReadContext &)> looking =
        [watch = _watch, path, linkId, tables, unreadBefore](AccountingReadContext &context) {
            return lookAt(context, *watch, path, linkId, tables, unreadBefore);
        };
    const AccountingRead<FileLook> found = co_await AccountingWorker::shared().read<FileLook>(
        QStringLiteral("link.changes"), std::move(looking));
    Look look;
    // Another file linked meanwhile: its own look comes.
    if (QuarvoCompta::linkId != linkId || QuarvoCompta::dbPath != path)
        co_return look;
    if (!found.ok()) {
        look.locked = found.failure == FailureKind::locked;
        if (found.superseded() || look.locked)
            co_return look;
        qWarning().noquote() << "**ERROR (AccountingFileChanges.look) =>" << found.error;
        // Unreadable since it was linked (a damaged table): the reads say so themselves; the
        // file is looked at again once written. Unreadable after a write: examined anew.
        look.unreadable = _followedFor == linkId && _unreadFor != linkId;
        _followedFor = linkId;
        _unreadFor = linkId;
        _seen = LinkedFileState::of(path);
        co_return look;
    }
    const FileLook &read = found.value;
    if (read.kind == FileLook::Kind::unsettled || read.kind == FileLook::Kind::again)
        co_return look;
    _followedFor = linkId;
    _unreadFor = 0;
    _seen = read.state;
    look.followed = true;
    look.changed = read.changed;
    co_return look;
}

void AccountingFileChanges::reset()
{
    // A look still running keeps the old watch: it changes nothing of the new run.
    _watch = std::make_shared<AccountingChangesWatch>();
    _followedFor = 0;
    _unreadFor = 0;
    _seen = {};
}
