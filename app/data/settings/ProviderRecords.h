#pragma once

#include <QtGlobal>

#include <optional>

// What the data folder holds under the provider it serves: customers registered with URSSAF
// (or whose registration may have been taken) and payment requests, prepared or sent, not
// deleted. One data folder serves one provider: while it holds any of them, it is never given
// another provider's credentials (their requests would be shown as that provider's).
struct ProviderRecords
{
    qint64 registeredCustomers = 0;
    qint64 requests = 0;

    bool any() const { return registeredCustomers > 0 || requests > 0; }

    // Counted now in the own database. Throws SqlError.
    static ProviderRecords inFolder();
    // The same; nullopt, the cause in the diagnostic output naming `reader`, when the own
    // database could not be read (not known to hold none).
    static std::optional<ProviderRecords> readInFolder(const char *reader);
};
