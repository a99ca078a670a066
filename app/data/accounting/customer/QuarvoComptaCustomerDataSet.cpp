#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"

#include "app/data/accounting/QuarvoComptaCommand.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"
#include "app/data/settings/SettingData.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/values/DataUtils.h"

#include <algorithm>
#include <vector>

using Customer = QuarvoComptaCustomerModel;
using ComptaCustomerSql = QuarvoComptaCustomerSql;

QuarvoComptaCustomerDataSet::QuarvoComptaCustomerDataSet(const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("customer"), options)
{
}

QuarvoComptaCustomerDataSet::QuarvoComptaCustomerDataSet(
    std::shared_ptr<SqliteConnection> connection, const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("customer"), options, std::move(connection))
{
}

Customer QuarvoComptaCustomerDataSet::row() const
{
    if (currentIndex < 0 || currentIndex >= rows().size())
        return QuarvoComptaCustomerHelper::New();
    return rows()[currentIndex];
}

QString QuarvoComptaCustomerDataSet::getCommand(bool defaultFilters, const QString &filter,
                                                bool orderBy, bool tableOnly)
{
    return command(defaultFilters, filter, false).build(orderBy, tableOnly);
}

QuarvoComptaCommand QuarvoComptaCustomerDataSet::command(bool defaultFilters, const QString &filter,
                                                         bool setBased) const
{
    const QString t = tableName();
    QuarvoComptaCommand command{.table = t,
                                .select = ComptaCustomerSql::select(),
                                .from = ComptaCustomerSql::from(),
                                .orderby = ComptaCustomerSql::orderby()};
    if (defaultFilters) {
        command.addCondition(QStringLiteral("([") + t + QStringLiteral("].[Archived]=0 OR [") + t +
                             QStringLiteral("].[Archived] IS NULL)"));
        if (!showAll.value_or(setting::data->customer.showAll)) {
            // The expression itself: a stored column named ItemSAPCount would stand in for
            // the result name in a WHERE clause (SQLite repeats the expression either way).
            // Set-based, the customers that have such a line at all.
            command.addCondition(setBased ? ComptaCustomerSql::hasHomeServiceLine()
                                          : ComptaCustomerSql::itemSAPCount(false) +
                                                QStringLiteral(">0"));
        }
        command.addCondition(QStringLiteral("[USERFILE].[Delete]=0"));
        command.addCondition(u'[' + t + QStringLiteral("].[Id_File]!=-1"));
    }
    if (idFilter != -1)
        command.addCondition(u'[' + t + QStringLiteral("].[Id]=") + QString::number(idFilter));
    command.addCondition(filter);
    return command;
}

QString QuarvoComptaCustomerDataSet::figuresCommand() const
{
    QuarvoComptaCommand narrow = command(defaultFilters, filter, true);
    narrow.select = QStringLiteral("SELECT [") + tableName() +
                    QStringLiteral("].[UrssafApiRegistration] AS [UrssafApiRegistration]");
    return narrow.build(false, false);
}

QuarvoComptaCustomerFigures QuarvoComptaCustomerDataSet::figures()
{
    // Each row's flag read as the model reads it.
    QuarvoComptaCustomerFigures result;
    quarvoComptaConnection(sqlitedatabase)
        .query(figuresCommand(), commandArguments(), [&](const RowMap &row) {
            if (DataUtils::checkBool(row.valueAt(0)))
                ++result.registered;
            else
                ++result.notRegistered;
        });
    return result;
}

RowMap QuarvoComptaCustomerDataSet::toMap(const Customer &model, bool, bool)
{
    return RowMap{
        {QStringLiteral("UrssafApiRegistration"), model.UrssafApiRegistration},
        {QStringLiteral("UrssafApiRegistrationDate"),
         sqlColumnValue::write(model.UrssafApiRegistrationDate)},
        {QStringLiteral("UrssafApiIdClient"), model.UrssafApiIdClient},
    };
}

RowList<Customer> QuarvoComptaCustomerDataSet::filterEngine(const RowList<Customer> &list)
{
    if (list.isEmpty() ||
        (search.isEmpty() && registrationState == CustomersListRegistrationStates::all))
        return list;
    const QString needle = search.toLower();
    return list.where([&](const Customer &row) {
        const bool found =
            needle.isEmpty() || row.Code.toLower().contains(needle) ||
            row.CompanyName.toLower().contains(needle) || row.Name.toLower().contains(needle) ||
            row.ForeName.toLower().contains(needle) || row.PostCode.toLower().contains(needle) ||
            row.City.toLower().contains(needle);
        switch (registrationState) {
        case CustomersListRegistrationStates::registered:
            return found && row.UrssafApiRegistration;
        case CustomersListRegistrationStates::noregistered:
            return found && !row.UrssafApiRegistration;
        case CustomersListRegistrationStates::all:
            break;
        }
        return found;
    });
}

void QuarvoComptaCustomerDataSet::reOrder(const QString &columnName, OrderDirections direction)
{
    QString Customer::*field = nullptr;
    if (columnName == u"code")
        field = &Customer::Code;
    else if (columnName == u"name")
        field = &Customer::Name;
    else if (columnName == u"city")
        field = &Customer::City;
    if (!field || rows().isEmpty())
        return;

    const RowList<Customer> &current = rows();
    std::vector<int> order(std::size_t(current.size()));
    std::vector<QString> keys;
    keys.reserve(order.size());
    for (int index = 0; index < current.size(); ++index) {
        order[std::size_t(index)] = index;
        keys.push_back((current[index].*field).toLower());
    }
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const QString &a = keys[std::size_t(left)];
        const QString &b = keys[std::size_t(right)];
        return direction == OrderDirections::asc ? a < b : b < a;
    });
    RowList<Customer> sorted;
    sorted.reserve(current.size());
    for (int index : order)
        sorted.appendShared(current, index);
    setRows(std::move(sorted));
}

int QuarvoComptaCustomerDataSet::countRegistered() const
{
    return int(std::count_if(rows().begin(), rows().end(),
                             [](const Customer &row) { return row.UrssafApiRegistration; }));
}

int QuarvoComptaCustomerDataSet::countNoRegistered() const
{
    return rows().size() - countRegistered();
}

QuarvoComptaWriteResult QuarvoComptaCustomerDataSet::writeRegistration(
    std::shared_ptr<SqliteConnection> connection, bool showAll,
    const AccountingCustomerIdentity &customer, const QString &idClient, const QDateTime &when,
    QString *rowName, bool *rowRegistered)
{
    QuarvoComptaCustomerDataSet customers(std::move(connection));
    customers.showAll = showAll;
    if (customer.id < 0 || customers.fill({.id = customer.id}) == 0)
        return QuarvoComptaWriteResult::notFound;
    Customer row = customers.rows()[0];
    // URSSAF's identifier goes onto the registered customer only, renamed since or not; a row
    // whose names share nothing with the customer's waits for the user's word.
    switch (customer.judge(row)) {
    case AccountingCustomerJudgement::other:
        return QuarvoComptaWriteResult::otherRow;
    case AccountingCustomerJudgement::question:
        if (rowName)
            *rowName = AccountingCustomerIdentity::namesOf(row).shown();
        if (rowRegistered)
            *rowRegistered = row.UrssafApiRegistration;
        return QuarvoComptaWriteResult::question;
    case AccountingCustomerJudgement::same:
        break;
    }
    // Already registered under that identifier (an earlier run was stopped before it could
    // say so): written once.
    if (row.UrssafApiRegistration && row.UrssafApiIdClient == idClient)
        return QuarvoComptaWriteResult::written;
    row.UrssafApiRegistration = true;
    row.UrssafApiIdClient = idClient;
    row.UrssafApiRegistrationDate = when;
    return customers.updateStoredRow(row) ? QuarvoComptaWriteResult::written
                                          : QuarvoComptaWriteResult::notFound;
}
