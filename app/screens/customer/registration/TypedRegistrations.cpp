/*
 * Holds unfinished registration entries in one in-memory table shared by the three functions, with
 * at most one entry per accounting id.
 */
#include "app/screens/customer/registration/TypedRegistrations.h"

#include <QHash>

namespace {

QHash<qint64, CustomerModel> &typedRegistrations()
{
    static QHash<qint64, CustomerModel> typed;
    return typed;
}

} // namespace

void TypedRegistrations::keep(qint64 accountingId, const CustomerModel &typed)
{
    // Negative ids are ignored silently; keeping an id again replaces its earlier entry.
    if (accountingId >= 0)
        typedRegistrations().insert(accountingId, typed);
}

std::optional<CustomerModel> TypedRegistrations::of(qint64 accountingId)
{
    const auto found = typedRegistrations().constFind(accountingId);
    if (found == typedRegistrations().constEnd())
        return std::nullopt;
    // Returned as a copy, so a later forget() does not affect it.
    return *found;
}

void TypedRegistrations::forget(qint64 accountingId)
{
    typedRegistrations().remove(accountingId);
}
