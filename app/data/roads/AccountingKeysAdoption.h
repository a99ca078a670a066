#pragma once

#include <QCoro/QCoroTask>

// Local customers, and payment requests still to send or to mark, kept by earlier releases
// without the GUID of their accounting record take it from the linked file when its row of
// their Id is surely theirs: the customer's URSSAF client identifier, Code and Name, or whole
// name agree (AccountingCustomerIdentity), every value the request knows of its invoice agrees
// (RequestInvoice). A record renamed or corrected later in its own file then stays theirs, and
// another company's record of the same Id never becomes theirs. Only the file of the provider
// the settings name gives them, as its companies read in the same job as the rows say (none
// when they cannot be read).
//
// The own rows are read on a worker thread through a read-only connection of their own (and
// kept for the next pass until a row of their tables is written, StoredRowChanges), the
// accounting rows by jobs of the accounting worker of a few thousand records each (one pass per
// table each: a backup asked meanwhile waits for one job at most, and while a backup builds its
// text the adoption waits), and the GUIDs found written in one transaction on a worker thread
// holding the application's connection: the interface thread only starts and ends each step.
// A row whose GUID another row of its table shares is never taken: that GUID tells neither row
// (the backup's rule). The records that found none are remembered with what the linked file
// held (KeysAdoptionMemory): its identity and the digests of the tables each kind is read from
// (AccountingFileChanges: the customers' table for a customer, every table read but the
// companies for a request). They are looked up again only once another file is linked, those
// tables changed, or what they know of their record changed. A pass that could not read the
// file (held by the accounting program) is to run again. Interface thread.
namespace AccountingKeysAdoption {

struct Outcome
{
    // Records that took a GUID.
    int adopted = 0;
    // Records whose row was looked up in the linked file.
    int lookedUp = 0;
    // The pass was not made and is to run again: the linked file was held by the accounting
    // program, or the own data were being emptied or restored.
    bool again = false;
};

// One pass over the records without a GUID. Nothing is written while the own data are
// emptied or restored. Never throws.
QCoro::Task<Outcome> adopt();
// The same pass; false when it is to run again (the keeper's step).
QCoro::Task<bool> run();

} // namespace AccountingKeysAdoption
