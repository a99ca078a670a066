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

void WritesAwaitingTheirFile::note(Write write, qint64 id)
{
    awaitingWrites().lackedBy.insert(awaitingKey(write, id), QuarvoCompta::linkId);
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

void WritesAwaitingTheirFile::markTold(Write write, qint64 id)
{
    awaitingWrites().told.insert(awaitingKey(write, id));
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
