#pragma once

#include "app/data/customer/CustomerModel.h"

#include <optional>

// What the user typed into the registration form of an accounting customer whose registration
// did not go through (the file held, URSSAF unreachable, ...): the next "Inscrire" opens the
// form with it rather than with the stored values, until the registration is accepted or the
// form is cancelled. Kept for the run only. Interface thread.
namespace TypedRegistrations {

// The values typed for accounting customer `accountingId`.
void keep(qint64 accountingId, const CustomerModel &typed);
// None when nothing typed waits.
std::optional<CustomerModel> of(qint64 accountingId);
void forget(qint64 accountingId);

} // namespace TypedRegistrations
