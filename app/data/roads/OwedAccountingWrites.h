#pragma once

#include <QCoro/QCoroTask>

// What the accounting file is owed: the invoice marks of payment requests URSSAF holds and the
// registrations of customers, each kept as a column of its own row (AtpAccountingWriteOwed of
// PAYMENT_REQUEST and CUSTOMER) from the moment URSSAF's answer is stored, whatever happens
// after (a kill, a restart, a busy file, a restore), until the file holds it. The link keeper
// makes them while a file is linked (AccountingLinkKeeper::owedWrites). Interface thread.
namespace OwedAccountingWrites {

// How many writes are owed now; 0 when the own database cannot be read.
int count();
// Makes every owed write once, marks first (one run at a time; a run asked while one is under
// way does nothing). Gives how many were written. Never throws.
QCoro::Task<int> writeAll();

} // namespace OwedAccountingWrites
