#pragma once

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/customer/CustomersListRegistrationStates.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "common/core/records/RecordEnums.h"

#include <QDateTime>

// The accounting customers. Default conditions: not archived (Archived 0 or NULL), at least
// one home-service line unless the customer setting showAll (setting::data, read by every
// getCommand) is on, a live user file, and Id_File not -1. Ordered by CompanyName, then Name. In
// memory: `search` and `registrationState`. The only columns ever written are the three URSSAF
// registration ones.
class QuarvoComptaCustomerDataSet : public QuarvoComptaDataSet<QuarvoComptaCustomerModel>
{
public:
    explicit QuarvoComptaCustomerDataSet(const sqlDataSetOptions &options = {});

    // When not -1, only the customer with this Id is selected.
    qint64 idFilter = -1;
    // In-memory search in Code, CompanyName, Name, ForeName, PostCode and City (any case).
    QString search;
    CustomersListRegistrationStates registrationState = CustomersListRegistrationStates::all;

    // The current row, or QuarvoComptaCustomerHelper::New() when there is none.
    QuarvoComptaCustomerModel row() const;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    // Only the three URSSAF columns: UrssafApiRegistration, UrssafApiRegistrationDate and
    // UrssafApiIdClient.
    RowMap toMap(const QuarvoComptaCustomerModel &model, bool addId = false,
                 bool calcColumns = false) override;
    RowList<QuarvoComptaCustomerModel>
    filterEngine(const RowList<QuarvoComptaCustomerModel> &rows) override;

    // Sorts the current rows by "code", "name" or "city", lower-cased, in character-code
    // order; any other column name leaves the order as it is. The unfiltered rows keep theirs.
    void reOrder(const QString &columnName, OrderDirections direction);
    int countRegistered() const;
    int countNoRegistered() const;

    // After URSSAF accepted the registration of accounting customer `customerId`: reads it
    // through the default conditions and writes UrssafApiRegistration true, `idClient` and
    // `when` into its row (one UPDATE by Id; every other column, Mod_Date included, left as
    // stored). notFound when the customer is no longer listed (archived meanwhile, ...).
    // Throws SqlError when SQLite fails or no accounting file is open.
    static QuarvoComptaWriteResult
    writeRegistration(qint64 customerId, const QString &idClient,
                      const QDateTime &when = QDateTime::currentDateTime());
};
