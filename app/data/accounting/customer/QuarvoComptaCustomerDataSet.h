#pragma once

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/customer/AccountingCustomerIdentity.h"
#include "app/data/accounting/customer/CustomersListRegistrationStates.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "common/core/records/RecordEnums.h"

#include <QDateTime>

#include <optional>

// How many listed customers are registered with URSSAF and how many are not.
struct QuarvoComptaCustomerFigures
{
    int registered = 0;
    int notRegistered = 0;
};

// The accounting customers. Default conditions: not archived (Archived 0 or NULL), at least
// one home-service line unless the customer setting showAll (setting::data, read by every
// getCommand, or the data set's own `showAll` when set) is on, a live user file, and Id_File
// not -1. Ordered by CompanyName, then Name. In
// memory: `search` and `registrationState`. The only columns ever written are the three URSSAF
// registration ones.
class QuarvoComptaCustomerDataSet : public QuarvoComptaDataSet<QuarvoComptaCustomerModel>
{
public:
    // Without a connection: rows read elsewhere, statements (QuarvoComptaDataSet).
    explicit QuarvoComptaCustomerDataSet(const sqlDataSetOptions &options = {});
    // The data set reading on `connection` (one of the accounting worker's).
    QuarvoComptaCustomerDataSet(std::shared_ptr<SqliteConnection> connection,
                                const sqlDataSetOptions &options = {});

    // When not -1, only the customer with this Id is selected.
    qint64 idFilter = -1;
    // In-memory search in Code, CompanyName, Name, ForeName, PostCode and City (any case).
    QString search;
    CustomersListRegistrationStates registrationState = CustomersListRegistrationStates::all;
    // When set, used instead of the setting customer.showAll (a read off the interface thread
    // never touches the settings).
    std::optional<bool> showAll;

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

    // countRegistered() and countNoRegistered() of the rows fill() would give (the in-memory
    // filters aside), from one narrow statement whose home-service condition is set-based.
    // Throws SqlError.
    QuarvoComptaCustomerFigures figures();
    // Its statement, whose placeholders take commandArguments().
    QString figuresCommand() const;

    // After URSSAF accepted the registration of accounting customer `customer`, on
    // `connection` (the accounting worker's write connection, on its worker), with the list's
    // `showAll` given rather than read from the settings: reads it through the default
    // conditions and writes UrssafApiRegistration true, `idClient` and `when` into its row (one
    // UPDATE by Id; every other column, Mod_Date included, left as stored). notFound when the
    // customer is no longer listed (archived meanwhile, ...); otherRow, nothing written, when
    // the row of its Id is another customer (another company's file, a copy:
    // AccountingCustomerIdentity::judge); question, nothing written, when its names share
    // nothing with those kept of the customer (its names then in `rowName` when given, and
    // whether it shows registered in `rowRegistered`); nothing is written when it
    // holds that identifier already (written: each is written once). Throws SqlError when SQLite
    // fails.
    static QuarvoComptaWriteResult writeRegistration(std::shared_ptr<SqliteConnection> connection,
                                                     bool showAll,
                                                     const AccountingCustomerIdentity &customer,
                                                     const QString &idClient, const QDateTime &when,
                                                     QString *rowName = nullptr,
                                                     bool *rowRegistered = nullptr);

private:
    // The conditions of the list; with `setBased`, the home-service condition as one set of
    // customers instead of a count per customer.
    QuarvoComptaCommand command(bool defaultFilters, const QString &filter, bool setBased) const;
};
