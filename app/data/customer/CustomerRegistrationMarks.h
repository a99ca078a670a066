#pragma once

#include "app/data/accounting/writes/AccountingWrites.h"

#include <QCoro/QCoroTask>
#include <QList>

// The registrations local customers owe the accounting file: URSSAF's acceptance of a
// registration is stored in the local customer together with the debt of the accounting
// customer's write (CUSTOMER.AtpAccountingWriteOwed, the time of the registration), so that a
// kill, a restart, a busy file or a restore never loses it; the write is made on the
// accounting worker and the debt cleared once the file holds it, onto the accounting customer
// the registration was made for only (its Code and Name). A linked file without that customer
// (or holding another one under its Id) leaves the debt as it is: the write waits for the
// file that holds the customer (WritesAwaitingTheirFile). Writing what the file already holds
// writes nothing. Interface thread.
namespace CustomerRegistrationMarks {

// Writes what local customer `id` owes, when it owes something; one that owes nothing gives
// `written` without touching the file. Never throws.
QCoro::Task<AccountingWriteResult> write(qint64 id);

// The Ids of the local customers that owe a write, oldest debt first. Throws SqlError.
QList<qint64> owed();

} // namespace CustomerRegistrationMarks
