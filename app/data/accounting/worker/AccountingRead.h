#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QString>

// How a read of the accounting file through AccountingWorker ended.
enum class AccountingReadStatus {
    // The read ran: `value` holds its result.
    done,
    // A newer read of the same kind was asked for before this one ended: this one was
    // interrupted or never started. Change nothing: the newer read brings the current values.
    superseded,
    // No accounting file was linked when the read was asked for (QuarvoCompta::connected).
    notConnected,
    // SQLite failed: the file locked by the accounting program past the busy timeout,
    // unreadable, not the file it was, ...
    failed,
    // A statement ran past the link's statement deadline (QuarvoCompta::statementDeadline)
    // and was ended.
    deadline,
};

// The result of one read: its status and its value, which is the read's result when `done`
// and otherwise the neutral value T{} (no rows, zero counts and sums). The caller turns a
// status other than done and superseded into its own neutral result and a message.
template <class T> struct AccountingRead
{
    AccountingReadStatus status = AccountingReadStatus::done;
    T value{};
    // Why the read did not end with a value (a diagnostic text, never shown as it is); empty
    // when done.
    QString error;
    // What the user is told of a failed read (locked, damaged, too large, ...): the kind of
    // SQLite's error; tooLong past the deadline, missing when no file is linked.
    FailureKind failure = FailureKind::unexpected;

    bool ok() const { return status == AccountingReadStatus::done; }
    bool superseded() const { return status == AccountingReadStatus::superseded; }
};
