#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A dated mark kept on one row apart from the record's own writes (a send or a registration
// URSSAF has not confirmed, a write owed to the accounting file): one column of the row with
// that Id, and no other unless asked.
struct sqlRowMark
{
    QString table;
    QString column;
    // Also set ModDate to the current local time.
    bool stampModDate = false;
    // Names the writer in the diagnostic line ("CustomerUtils.setAccountingWriteOwed").
    QString where;

    // Writes `when` (none clears it) into the row `id`. Never throws: false when no row was
    // written, with the diagnostic line "**ERROR (<where>) => <SQLite's text>" when SQLite
    // failed.
    bool write(qint64 id, const std::optional<QDateTime> &when) const;
    // The same, telling why nothing was written: none when the row was written, else the kind
    // of SQLite's failure (a full disk, a refused write), `unexpected` when no row has that Id.
    std::optional<FailureKind> writeOrWhy(qint64 id, const std::optional<QDateTime> &when) const;
};
