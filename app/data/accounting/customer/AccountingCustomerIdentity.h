#pragma once

#include "app/data/accounting/customer/AccountingCustomerNames.h"

#include <QString>

struct QuarvoComptaCustomerModel;

// How sure it is that a row of the linked accounting file is the customer a local one was
// made for.
enum class AccountingCustomerMatch {
    // Another customer: another company's file holds another person under the same Id.
    other,
    // Kept without the record's GUID and nothing contradicts it (the family name agrees or is
    // not known, the first names are not known or one begins the other; a row without any
    // person name is no person): taken for that customer, as earlier releases did.
    likely,
    // The GUIDs agree (and URSSAF's client identifiers, when both hold one); or, kept without
    // one, URSSAF's client identifier, the Code and Name kept, or the person's whole name
    // agree.
    same,
};

// Whether a row of the linked accounting file is a local customer's accounting customer.
enum class AccountingCustomerJudgement {
    // Another customer: another record (its GUID), or registered under another URSSAF client.
    other,
    // That customer, renamed in its own file since or not.
    same,
    // That record by its keys, whose names share nothing with those kept of the customer (a
    // row given to another person, a person's row made a company's): only the user may say.
    question,
};

// A customer's accounting record imported again (a new GUID) or made again (a new Id and GUID)
// in the accounting program, holding the URSSAF client identifier this application wrote: what
// the customer takes of it. Its GUID only where the names leave no question.
struct AccountingCustomerMoved
{
    // Its new Id; -1 when it kept its Id.
    qint64 id = -1;
    // Its new GUID; empty when kept, or when the names wait for the user's word.
    QString key;

    bool isEmpty() const { return id < 0 && key.isEmpty(); }
};

// What a local customer knows of the accounting customer it was made for. Two companies'
// accounting files number their customers alike: the row of the same Id in the linked file is
// that customer only when it is the same record of the same file, whatever it is called now.
struct AccountingCustomerIdentity
{
    // CUSTOMER.Id: the local customer's IdCustomerQVO.
    qint64 id = -1;
    // CUSTOMER.IdKey, the accounting record's GUID, kept when the local customer was made
    // (AtpAccountingKey); empty for customers kept by earlier releases.
    QString key;
    // Code and names when it was made or registered (AtpAccountingCode, AtpAccountingName,
    // AtpAccountingForeName, AtpAccountingCompanyName); empty when not kept.
    QString code;
    QString name;
    QString foreName;
    QString companyName;
    // URSSAF's client identifier the local customer holds; empty when not registered.
    QString idClient;
    // The local person's names, compared when nothing else was kept.
    QString lastName;
    QString useName;
    QString firstName;

    // What `row` is to that customer. The GUID kept decides (a customer renamed in its own
    // file stays that customer; a row without a GUID is another record), unless both hold
    // URSSAF client identifiers that differ (a copy of the file made for another person) or
    // the row has lost every person name where the Name was kept (a company's row now);
    // else, for a local customer kept without it, the URSSAF client identifiers when both
    // hold one, then the Code and Name kept, then the person's names (case, accents and
    // spacing aside; another first name is another person).
    AccountingCustomerMatch match(const QuarvoComptaCustomerModel &row) const;
    // Whether `row` names plainly another person than the local customer: a family name that
    // is neither of the local names nor the Name kept, another first name, or no person name
    // at all where the local customer has one (a company's row). A family or first name
    // unknown on one side alone contradicts nothing.
    bool otherPerson(const QuarvoComptaCustomerModel &row) const;
    // Not another customer.
    bool isRow(const QuarvoComptaCustomerModel &row) const
    {
        return judge(row) != AccountingCustomerJudgement::other;
    }
    // Whether URSSAF's references of that customer may go onto `row`, or a request of that
    // customer onto an invoice of `row`. Keys first: another URSSAF client identifier than the
    // customer's is another customer, the customer's own is the customer whatever the row's
    // GUID (a record imported again or re-created: hasNewKey), and otherwise another GUID than
    // the one kept is another customer; a row kept without either is judged as match() does.
    // Names never refuse a row its keys agree on: where they differ wholly from those kept
    // (AccountingCustomerNames::differWholly) the user is asked.
    AccountingCustomerJudgement judge(const QuarvoComptaCustomerModel &row) const;
    // Whether `row`, judged the customer's by its URSSAF client identifier (names not differing
    // wholly), holds another GUID than the one kept: the customer's record now, whose GUID the
    // customer takes. Where the names differ wholly, the user's word takes it.
    bool hasNewKey(const QuarvoComptaCustomerModel &row) const;
    // The names the customer is known by: those kept of its accounting customer, else the
    // local person's (family and use names, first names).
    AccountingCustomerNames keptNames() const;
    // `row`'s names.
    static AccountingCustomerNames namesOf(const QuarvoComptaCustomerModel &row);
    // Whether `row` names the customer otherwise than kept (case, accents and spacing aside).
    bool renamedIn(const QuarvoComptaCustomerModel &row) const;

private:
    // The local customer has a person's name and `row` none (a company's row).
    bool localPersonWithoutRowPerson(const QuarvoComptaCustomerModel &row) const;
};
