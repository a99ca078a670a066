#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"

#include "app/data/accounting/link/QuarvoCompta.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace {

using AwaitingKey = QPair<int, qint64>;

struct AwaitingWrites
{
    // The linking that lacked each write's row.
    QHash<AwaitingKey, quint64> lackedBy;
    // Told once a run, whatever file is linked afterwards.
    QSet<AwaitingKey> told;
};

AwaitingWrites &awaitingWrites()
{
    static AwaitingWrites writes;
    return writes;
}

AwaitingKey awaitingKey(WritesAwaitingTheirFile::Write write, qint64 id)
{
    return {int(write), id};
}

} // namespace

bool WritesAwaitingTheirFile::note(Write write, qint64 id)
{
    AwaitingWrites &writes = awaitingWrites();
    const AwaitingKey key = awaitingKey(write, id);
    writes.lackedBy.insert(key, QuarvoCompta::linkId);
    if (writes.told.contains(key))
        return false;
    writes.told.insert(key);
    return true;
}

bool WritesAwaitingTheirFile::waits(Write write, qint64 id)
{
    const auto found = awaitingWrites().lackedBy.constFind(awaitingKey(write, id));
    return found != awaitingWrites().lackedBy.constEnd() && *found == QuarvoCompta::linkId;
}

bool WritesAwaitingTheirFile::told(Write write, qint64 id)
{
    return awaitingWrites().told.contains(awaitingKey(write, id));
}

void WritesAwaitingTheirFile::forget(Write write, qint64 id)
{
    const AwaitingKey key = awaitingKey(write, id);
    awaitingWrites().lackedBy.remove(key);
    awaitingWrites().told.remove(key);
}

void WritesAwaitingTheirFile::forgetAll()
{
    awaitingWrites() = {};
}
