#pragma once

#include "app/data/customer/CustomerModel.h"
#include "common/core/backup/BackupRowShape.h"
#include "common/core/records/sqlDataSet.h"

// The customers of the program's own database, named "customer" (backup array "customer").
// Default condition: not deleted; ordered by LastName, then FirstName. No in-memory filter.
//
// Backups: the backup sets `userfileKeys` (the accounting user files) before toJson or
// fromJson, `accountingKeysOfCustomers` before toJson and `accountingCustomerKeys` (the
// accounting customers) before fromJson. toJson writes each row with its own IdKey (which the
// backup's relinking made its accounting identity), its user file's GUID as IdFile, the GUID
// of its accounting customer as IdCustomerQVO when it is known (else the number), then what
// it keeps of that customer: its Id (AtpAccountingId), GUID, Code and Name. fromJson turns
// those GUIDs back into ids (a GUID the linked file lacks gives the Id kept, else -1; a
// number is kept) and restores each customer through `synchronization`, with what it kept of
// its accounting customer.
class CustomerDataSet : public sqlDataSet<CustomerModel>
{
public:
    explicit CustomerDataSet(const sqlDataSetOptions &options = {});

    linkPrimaryKeyGuidList userfileKeys;
    linkPrimaryKeyGuidList accountingCustomerKeys;
    // By the local customer's Id: the GUID of its accounting customer, as far as it is known
    // (BackupIdentities).
    linkPrimaryKeyGuidList accountingKeysOfCustomers;
    // When not -1, only the customer with this Id is selected.
    qint64 idFilter = -1;

    // The GUID that `keys` give for `id`; "" when unknown or when that row has no GUID (read
    // as the text "null"), so that such a link keeps its number.
    static QString guidOf(const linkPrimaryKeyGuidList &keys, qint64 id);

    // The current row, or CustomerHelper::New() when there is none.
    CustomerModel row() const;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    CustomerModel fromMap(const RowMap &map) override;
    // The stored form (CustomerHelper::toStoredMap): what post and the current-row saves write.
    RowMap toMap(const CustomerModel &model, bool addId = false, bool calcColumns = false) override;
    std::vector<sqlJsonLink> jsonLinks() const override;
    RowMap toJsonRow(const CustomerModel &row, const std::vector<sqlJsonLink> &links) override;
    // What toJsonRow writes, for a backup written straight from the table.
    BackupRowShape backupRowShape() const;

    // A backup element whose IdKey is not a text, is blank or is the text "null" (the backup's
    // missing value): it could match no stored customer, so every restore would insert it again.
    QString notRestorable(const nlohmann::ordered_json &element) const override;
    // The element's links as ids: an accounting customer's GUID the linked file lacks gives
    // the Id the element kept of it (AtpAccountingId).
    RowMap restoredMap(const nlohmann::ordered_json &element,
                       const std::vector<sqlJsonLink> &links) const override;
    // Restores one customer from a backup: an empty model is ignored; no stored customer with
    // its IdKey (deleted ones included; an empty IdKey matches none): inserted as restored
    // (the model takes the new Id); a stored one with an earlier ModDate: replaced, ModDate
    // now; an as recent or newer one: left as it is. What it keeps of its accounting customer
    // (AtpAccountingKey, Code, Name) is written with it. On a database error it prints
    // "**ERROR (CustomerDataSet.synchronization) => " and the error, and throws it on, so that
    // fromJson stops there and reports the rows restored before as incomplete.
    void synchronization(CustomerModel &row) override;
};
