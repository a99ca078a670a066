#pragma once

#include <QCoro/QCoroTask>

// Local customers, and payment requests still to send or to mark, kept by earlier releases
// without the GUID of their accounting record take it from the linked file when its row of
// their Id is surely theirs: the customer's URSSAF client identifier, Code and Name, or whole
// name agree (AccountingCustomerIdentity), every value the request knows of its invoice agrees
// (RequestInvoice). A record renamed or corrected later in its own file then stays theirs, and
// another company's record of the same Id never becomes theirs. Only the file of the provider
// the settings name gives them, as its companies read in the same job say (none when they
// cannot be read). Interface thread.
namespace AccountingKeysAdoption {

// One pass over the records without a GUID, their rows read on the accounting worker; gives
// how many took one. Nothing is written while the own data are emptied or restored. Never
// throws.
QCoro::Task<int> run();

} // namespace AccountingKeysAdoption
