#pragma once

struct CustomerModel;

// The save of the customer dialog in edit mode (the "Modifier" road of the accounting customer
// list). The dialog edits a copy read when it opened; a registration with URSSAF may have been
// stored since, so the stored customer is read again under the save's transaction.
class CustomerEditSave
{
public:
    enum class Outcome {
        saved,
        // The stored customer has an URSSAF client identifier that the copy lacks (registered
        // since the copy was read): nothing was written, so that the identifier is kept.
        registeredMeanwhile,
        // The copy is a new customer (no Id), and a local customer of the same accounting
        // customer has been stored since: nothing was written, so that it has no double.
        storedMeanwhile,
    };

    // In one transaction: the stored customer read again, then the copy written over it (or
    // inserted when the copy has no Id), unless the outcome says otherwise. Throws SqlError,
    // with nothing written.
    static Outcome save(const CustomerModel &customer);
};
