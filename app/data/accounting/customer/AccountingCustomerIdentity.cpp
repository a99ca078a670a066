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

// Whether two first names may be one person's: equal once folded, or one the start of the
// other word by word (the accounting file may hold "Jeanne" and the registration "Jeanne
// Marie"). Unknown on either side: nothing contradicts.
AccountingCustomerMatch firstNamesMatch(const QString &rowFirstName, const QString &firstName)
{
    using Match = AccountingCustomerMatch;
    const QStringList row = foldedName(rowFirstName).split(u' ', Qt::SkipEmptyParts);
    const QStringList local = foldedName(firstName).split(u' ', Qt::SkipEmptyParts);
    if (row.isEmpty() || local.isEmpty())
        return Match::likely;
    if (row == local)
        return Match::same;
    const QStringList &shorter = row.size() < local.size() ? row : local;
    const QStringList &longer = row.size() < local.size() ? local : row;
    return longer.mid(0, shorter.size()) == shorter ? Match::likely : Match::other;
}

// A row without any person name (a company: its CompanyName alone) names no person.
bool namesNoPerson(const QuarvoComptaCustomerModel &row)
{
    return foldedName(row.Name).isEmpty() && foldedName(row.ForeName).isEmpty();
}

} // namespace

AccountingCustomerMatch
AccountingCustomerIdentity::match(const QuarvoComptaCustomerModel &row) const
{
    using Match = AccountingCustomerMatch;
    if (id == -1 || row.Id != id)
        return Match::other;
    const bool bothRegistered = !idClient.isEmpty() && !row.UrssafApiIdClient.isEmpty();
    if (!key.isEmpty()) {
        // Kept with its GUID: only the row of that GUID, never one without any. A copy of the
        // file keeps its GUIDs: URSSAF's client identifiers still tell two people apart.
        if (row.IdKey != key)
            return Match::other;
        // A name kept on one side and none on the other is no agreement: a person's row the
        // copy made a company's is another customer.
        if (!name.isEmpty() && namesNoPerson(row))
            return Match::other;
        return bothRegistered && row.UrssafApiIdClient != idClient ? Match::other : Match::same;
    }
    if (bothRegistered)
        return row.UrssafApiIdClient == idClient ? Match::same : Match::other;
    if (!code.isEmpty() || !name.isEmpty())
        return row.Code == code && row.Name == name ? Match::same : Match::other;
    const QString rowName = foldedName(row.Name);
    if (rowName.isEmpty())
        return otherPerson(row) ? Match::other : Match::likely;
    if (otherPerson(row))
        return Match::other;
    return firstNamesMatch(row.ForeName, firstName);
}

bool AccountingCustomerIdentity::localPersonWithoutRowPerson(
    const QuarvoComptaCustomerModel &row) const
{
    const bool localPerson = !foldedName(lastName).isEmpty() || !foldedName(useName).isEmpty();
    return localPerson && namesNoPerson(row);
}

AccountingCustomerJudgement
AccountingCustomerIdentity::judge(const QuarvoComptaCustomerModel &row) const
{
    using Judgement = AccountingCustomerJudgement;
    if (id == -1 || row.Id != id)
        return Judgement::other;
    // A copy of the file keeps its GUIDs: URSSAF's client identifiers still tell two people
    // apart.
    const bool bothRegistered = !idClient.isEmpty() && !row.UrssafApiIdClient.isEmpty();
    if (bothRegistered && row.UrssafApiIdClient != idClient)
        return Judgement::other;
    // The record holding the customer's URSSAF client identifier is the customer's whatever
    // its GUID: one imported again or re-created in the accounting program takes a new one.
    if (!key.isEmpty() && row.IdKey != key && !bothRegistered)
        return Judgement::other;
    // Kept without any key it may be judged on: what earlier releases kept decides.
    if (key.isEmpty() && !bothRegistered && match(row) == AccountingCustomerMatch::other)
        return Judgement::other;
    return AccountingCustomerNames::differWholly(keptNames(), namesOf(row)) ? Judgement::question
                                                                            : Judgement::same;
}

bool AccountingCustomerIdentity::hasNewKey(const QuarvoComptaCustomerModel &row) const
{
    return !key.isEmpty() && !row.IdKey.isEmpty() && row.IdKey != key &&
           judge(row) == AccountingCustomerJudgement::same;
}

AccountingCustomerNames AccountingCustomerIdentity::keptNames() const
{
    AccountingCustomerNames kept{.family = name, .fore = foreName, .company = companyName};
    if (kept.isEmpty())
        return {.family = (lastName + u' ' + useName).simplified(), .fore = firstName};
    // Kept by a release that kept the Name alone: the first names are the person's.
    if (kept.fore.trimmed().isEmpty() && kept.company.trimmed().isEmpty())
        kept.fore = firstName;
    return kept;
}

AccountingCustomerNames AccountingCustomerIdentity::namesOf(const QuarvoComptaCustomerModel &row)
{
    return {.family = row.Name, .fore = row.ForeName, .company = row.CompanyName};
}

bool AccountingCustomerIdentity::renamedIn(const QuarvoComptaCustomerModel &row) const
{
    return foldedName(keptNames().shown()) != foldedName(namesOf(row).shown());
}

bool AccountingCustomerIdentity::otherPerson(const QuarvoComptaCustomerModel &row) const
{
    // A person's names on one side and none on the other: a company is not that person.
    if (localPersonWithoutRowPerson(row))
        return true;
    const QString rowName = foldedName(row.Name);
    if (!rowName.isEmpty() && rowName != foldedName(lastName) && rowName != foldedName(useName) &&
        rowName != foldedName(name))
        return true;
    return firstNamesMatch(row.ForeName, firstName) == AccountingCustomerMatch::other;
}
