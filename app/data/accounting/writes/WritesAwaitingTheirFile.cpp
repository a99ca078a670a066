/*
 * Holds back owed writes that the linked accounting file could not take, by keeping the state the
 * file had at that attempt and comparing it with its present state. Noting a write fills the
 * tables, and the filter over the owed Ids and the lookup of questions both read them under that
 * comparison. An entry whose file state no longer matches is ignored, not removed, until it is
 * noted again, forgotten or cleared. The tables are one unlocked static, so calls must stay on one
 * thread.
 */
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"

#include "app/data/accounting/link/LinkedFileState.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <optional>

namespace {

using AwaitingKey = QPair<int, qint64>;

struct AwaitingWrites
{
    // The linked file, as it stood, that lacked each write's row.
    QHash<AwaitingKey, LinkedFileState> lackedBy;
    // Told once a run, whatever file is linked afterwards.
    QSet<AwaitingKey> told;
    // The writes of those whose row waits for the user's word.
    QHash<AwaitingKey, WritesAwaitingTheirFile::WaitingQuestion> questions;
};

AwaitingWrites &awaitingWrites()
{
    static AwaitingWrites writes;
    return writes;
}

AwaitingKey awaitingKey(WritesAwaitingTheirFile::Write write, qint64 id)
{
    // The kind is part of the key because a payment request and a customer can share an Id: 7
    // gives {0, 7} for one and {1, 7} for the other.
    return {int(write), id};
}

} // namespace

void WritesAwaitingTheirFile::note(Write write, qint64 id)
{
    awaitingWrites().lackedBy.insert(awaitingKey(write, id), LinkedFileState::now());
    awaitingWrites().questions.remove(awaitingKey(write, id));
}

void WritesAwaitingTheirFile::noteQuestion(Write write, qint64 id, const WaitingQuestion &question)
{
    // Must come before the insert: note() removes the key's question, and records the file state
    // without which questionOf() returns nothing.
    note(write, id);
    awaitingWrites().questions.insert(awaitingKey(write, id), question);
}

std::optional<WritesAwaitingTheirFile::WaitingQuestion>
WritesAwaitingTheirFile::questionOf(Write write, qint64 id)
{
    const AwaitingWrites &writes = awaitingWrites();
    const AwaitingKey key = awaitingKey(write, id);
    const auto question = writes.questions.constFind(key);
    const auto lacked = writes.lackedBy.constFind(key);
    if (question == writes.questions.constEnd() || lacked == writes.lackedBy.constEnd() ||
        *lacked != LinkedFileState::now())
        return std::nullopt;
    return *question;
}

QList<qint64> WritesAwaitingTheirFile::writable(Write write, const QList<qint64> &owed)
{
    const AwaitingWrites &writes = awaitingWrites();
    // The linked file is read once, and only when some write waits.
    std::optional<LinkedFileState> linked;
    QList<qint64> writable;
    for (const qint64 id : owed) {
        const auto found = writes.lackedBy.constFind(awaitingKey(write, id));
        if (found != writes.lackedBy.constEnd()) {
            if (!linked)
                linked = LinkedFileState::now();
            // With 3, 5 and 8 owed and 5 noted against the present state, the result is 3 and 8,
            // in the order of `owed`.
            if (*found == *linked)
                continue;
        }
        writable.append(id);
    }
    return writable;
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
    // A later write under the same Id can then be told to the user again.
    awaitingWrites().told.remove(key);
    awaitingWrites().questions.remove(key);
}

void WritesAwaitingTheirFile::retryAll()
{
    // `told` is kept, unlike in forgetAll().
    awaitingWrites().lackedBy.clear();
    awaitingWrites().questions.clear();
}

void WritesAwaitingTheirFile::forgetAll()
{
    awaitingWrites() = {};
}
