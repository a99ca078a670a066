#pragma once

#include <QString>

struct QuarvoComptaCustomerModel;

// How sure it is that a row of the linked accounting file is the customer a local one was
// made for.
enum class AccountingCustomerMatch {
    // Another customer: another company's file holds another person under the same Id.
    other,
    // Kept without the record's GUID and nothing contradicts it (the family name agrees or is
    // not known): taken for that customer, as earlier releases did.
    likely,
    // The GUIDs agree; or, kept without one, URSSAF's client identifier, the Code and Name
    // kept, or the person's whole name agree.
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

    // What `row` is to that customer. Its GUID decides when both sides have one (a customer
    // renamed in its own file stays that customer); else, for a local customer kept without
    // it, the URSSAF client identifiers when both hold one, then the Code and Name kept, then
    // the person's names (case, accents and spacing aside).
    AccountingCustomerMatch match(const QuarvoComptaCustomerModel &row) const;
    // Not another customer.
    bool isRow(const QuarvoComptaCustomerModel &row) const
    {
        return match(row) != AccountingCustomerMatch::other;
    }
};
