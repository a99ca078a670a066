#pragma once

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
    // Code and Name when it was registered (AtpAccountingCode, AtpAccountingName); empty when
    // not kept.
    QString code;
    QString name;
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
        return match(row) != AccountingCustomerMatch::other;
    }
    // Whether URSSAF's references of that customer may go onto `row`, or a request of that
    // customer onto an invoice of `row`: it is that customer (match), it names a person when
    // the local customer is one, and its family name shares a word with a local name or the
    // Name kept, whatever its GUID says (a copy of the file keeps the GUIDs of the people it
    // renamed). A first name corrected in either place, a family name lengthened in its own
    // file, do not stop it.
    bool holdsWholly(const QuarvoComptaCustomerModel &row) const;

private:
    // The local customer has a person's name and `row` none (a company's row).
    bool localPersonWithoutRowPerson(const QuarvoComptaCustomerModel &row) const;
};
