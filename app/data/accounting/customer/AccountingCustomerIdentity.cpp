#include "app/data/accounting/customer/AccountingCustomerIdentity.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "common/core/values/Strings.h"

namespace {

// A name as people write it alike: no accents, lower case, hyphens as blanks, single blanks.
QString foldedName(const QString &name)
{
    QString folded = Strings::replaceAccent(name).toLower();
    folded.replace(u'-', u' ');
    return folded.simplified();
}

} // namespace

AccountingCustomerMatch
AccountingCustomerIdentity::match(const QuarvoComptaCustomerModel &row) const
{
    using Match = AccountingCustomerMatch;
    if (id < 0 || row.Id != id)
        return Match::other;
    if (!key.isEmpty() && !row.IdKey.isEmpty())
        return row.IdKey == key ? Match::same : Match::other;
    if (!idClient.isEmpty() && !row.UrssafApiIdClient.isEmpty())
        return row.UrssafApiIdClient == idClient ? Match::same : Match::other;
    if (!code.isEmpty() || !name.isEmpty())
        return row.Code == code && row.Name == name ? Match::same : Match::other;
    const QString rowName = foldedName(row.Name);
    if (rowName.isEmpty())
        return Match::likely;
    if (rowName != foldedName(lastName) && rowName != foldedName(useName))
        return Match::other;
    return foldedName(row.ForeName) == foldedName(firstName) ? Match::same : Match::likely;
}
