// The accounting customers: default conditions, in-memory search and registration filter,
// sorting, counts and the description texts computed by SQLite.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerSql.h"
#include "app/data/settings/SettingData.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

#include <algorithm>

namespace {

// Keeps the order of the rows, which the sorting tests rely on; tests that only compare contents
// pass the result through `sorted`.
QList<qint64> idsOf(const RowList<QuarvoComptaCustomerModel> &rows)
{
    QList<qint64> ids;
    for (const QuarvoComptaCustomerModel &row : rows)
        ids.append(row.Id);
    return ids;
}

// Takes its own copy, so the caller's list keeps its order.
QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

class CustomerTest : public AccountingTest
{
protected:
    // `db` belongs to the base class and so exists before `s` is initialised from it. The
    // customers are inserted before the file is linked.
    CustomerTest()
        : s(AccountingScenarios::customerListing(db))
    {
        connect();
    }

    // The expectation comes from the flags the scenario gives each customer, not from a query, so
    // it is independent of the select under test.
    QList<qint64> expectedIds(bool showAll) const
    {
        QList<qint64> ids;
        for (const ExpectedCustomer &customer : s.customers) {
            if (showAll ? customer.listedWithShowAll : customer.listedByDefault)
                ids.append(customer.id);
        }
        return sorted(ids);
    }

    // A filled default data set with `search` and `state` applied in memory.
    QList<qint64>
    found(const QString &search,
          CustomersListRegistrationStates state = CustomersListRegistrationStates::all)
    {
        // The search text and the state are set after `fill()`, so it is `filterExec()` that
        // applies them to the rows already loaded.
        QuarvoComptaCustomerDataSet customers(linkedFile());
        customers.fill();
        customers.search = search;
        customers.registrationState = state;
        customers.filterExec();
        return sorted(idsOf(customers.rows()));
    }

    // Holds the ids of the notable customers by name, together with the lists and texts expected
    // for them.
    CustomerListingScenario s;
};

TEST_F(CustomerTest, TheDefaultListFollowsTheShowAllSetting)
{
    for (bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "showAll" : "home-service customers only");
        // Set before the data set is created and filled, so that its default conditions follow the
        // value of this pass.
        setting::data->customer.showAll = showAll;
        QuarvoComptaCustomerDataSet customers(linkedFile());
        customers.fill();
        EXPECT_EQ(sorted(idsOf(customers.rows())), expectedIds(showAll));
    }
    // Checks the scenario itself, so the loop above really covers both cases: a customer whose
    // archived mark is NULL is listed by default, and an archived one stays out even with
    // `showAll`.
    EXPECT_TRUE(expectedIds(false).contains(s.archivedNull));
    EXPECT_FALSE(expectedIds(true).contains(s.archived));
}

TEST_F(CustomerTest, TheWholeTableIsReadWithoutDefaultFilters)
{
    QuarvoComptaCustomerDataSet all(linkedFile(),
                                    {.defaultFilters = false, .orderBy = false, .tableOnly = true});
    const QString sql = all.getCommand(false, QString(), false, true);
    // The whole text is compared, double spaces included: a change to how the parts are joined
    // shows up here even when SQLite would read it the same way.
    EXPECT_EQ(sql, QStringLiteral("SELECT *  FROM [CUSTOMER]   GROUP BY [CUSTOMER].[Id] "));
    // Every customer of the scenario is counted, including those the default list leaves out.
    EXPECT_EQ(all.fill({.createKeyGuidList = true}), s.customers.size());
    EXPECT_EQ(all.keyGuidList.items().size(), s.customers.size());
    EXPECT_FALSE(all.keyGuidList.getGuidFromId(s.dupont).isEmpty());
    EXPECT_EQ(all.idFileFromId(s.inDeletedUserFile), s.deletedUserFile);
    // An id that is not among the loaded rows gives -1 rather than an error.
    EXPECT_EQ(all.idFileFromId(-5), -1);

    all.idFilter = s.dupont;
    // The space after the id is part of the expected text: without it a condition on 12 would also
    // pass for 1.
    EXPECT_TRUE(
        all.getCommand(false, QString(), false, true)
            .contains(QStringLiteral("WHERE [CUSTOMER].[Id]=") + QString::number(s.dupont) + u' '))
        << "the Id condition alone, without a leading AND";
}

TEST_F(CustomerTest, TheOrderIsByCompanyNameThenName)
{
    QuarvoComptaCustomerDataSet customers(linkedFile());
    customers.fill();
    const RowList<QuarvoComptaCustomerModel> &rows = customers.rows();
    for (int i = 1; i < rows.size(); ++i) {
        // The pair compares company names first and names only when those are equal. UTF-8 bytes
        // are compared because SQLite's default collation orders text by its bytes, so "Z" comes
        // before "a".
        const auto key = [](const QuarvoComptaCustomerModel &c) {
            return std::pair(c.CompanyName.toUtf8(), c.Name.toUtf8());
        };
        // Equal neighbours are allowed, since two customers may share both names.
        EXPECT_LE(key(rows[i - 1]), key(rows[i])) << i;
    }
}

// Search texts are compared in memory: quotes, %, _ and ; are plain characters.
TEST_F(CustomerTest, SearchFindsTheCustomersHoldingTheText)
{
    struct Case
    {
        const char *search;
        QList<qint64> ids;
    };
    // The text may be in the name, the code, the postcode or the city, in any case: "dup" and
    // "DUP" both find Dupont. "' OR '1'='1" finds nobody because no customer holds that text,
    // whereas reading it as SQL would have listed them all.
    const Case cases[] = {
        {"dup", {s.dupont}},
        {"DUP", {s.dupont}},
        {"marie.dupont@example.fr", {}}, // e-mail is not searched
        {"C0101", {s.dupont}},
        {"69003", {s.dupont}},
        {"lyon", {s.dupont}},
        {"o'brien", {s.quote}},
        {"'", {s.quote}},
        {"%", {s.percent}},
        {"_", {s.underscore}},
        {";", {s.semicolon}},
        {"; DROP TABLE CUSTOMER", {s.semicolon}},
        {"' OR '1'='1", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.search)), sorted(c.ids)) << c.search;

    const QStringList before = snapshot(QStringLiteral("CUSTOMER"), s.semicolon);
    EXPECT_EQ(found(QString()), expectedIds(false)) << "nothing changed by the searches";
    EXPECT_EQ(snapshot(QStringLiteral("CUSTOMER"), s.semicolon), before);
}

TEST_F(CustomerTest, TheRegistrationFilterAndCountsFollowUrssafApiRegistration)
{
    const QList<qint64> everyone = expectedIds(false);
    // One customer of the default list is registered; the others must all count as not registered,
    // so the two states share out the list without overlap.
    QList<qint64> notRegistered = everyone;
    notRegistered.removeOne(s.registered);

    EXPECT_EQ(found(QString(), CustomersListRegistrationStates::registered),
              QList<qint64>{s.registered});
    EXPECT_EQ(found(QString(), CustomersListRegistrationStates::noregistered), notRegistered);
    // The search and the state must both hold, so a name found only among the registered customers
    // gives an empty list here.
    EXPECT_EQ(found(QStringLiteral("robin"), CustomersListRegistrationStates::noregistered),
              QList<qint64>{});

    QuarvoComptaCustomerDataSet customers(linkedFile());
    customers.fill();
    EXPECT_EQ(customers.countRegistered(), 1);
    EXPECT_EQ(customers.countNoRegistered(), everyone.size() - 1);

    // Built without a file and never filled: the counts and the current row must work without any
    // rows.
    QuarvoComptaCustomerDataSet empty;
    EXPECT_EQ(empty.countRegistered(), 0);
    EXPECT_EQ(empty.countNoRegistered(), 0);
    EXPECT_EQ(empty.row().Id, -1) << "no current row: a fresh record";
    // True even for this fresh record, so it does not tell whether there is a current row; the Id
    // of -1 does.
    EXPECT_TRUE(empty.row().isNotEmpty());
    EXPECT_EQ(toString(CustomersListRegistrationStates::noregistered),
              QStringLiteral("CustomersListRegistrationStates.noregistered"));
}

TEST_F(CustomerTest, ReOrderSortsTheCurrentRowsByLowerCasedText)
{
    QuarvoComptaCustomerDataSet customers(linkedFile());
    customers.fill();
    // The order as loaded, kept to show below that sorting touches only the current rows.
    const QList<qint64> loaded = idsOf(customers.rows());

    customers.reOrder(QStringLiteral("name"), OrderDirections::desc);
    const RowList<QuarvoComptaCustomerModel> &rows = customers.rows();
    // Compares two known customers, so the descending order is also checked on fixed rows and not
    // only between neighbours.
    EXPECT_LT(idsOf(rows).indexOf(s.zoe), idsOf(rows).indexOf(s.adam));
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].Name.toLower(), rows[i].Name.toLower()) << i;
    EXPECT_EQ(idsOf(customers.unfilteredRows()), loaded) << "the unfiltered rows keep their order";

    customers.reOrder(QStringLiteral("city"), OrderDirections::asc);
    for (int i = 1; i < customers.rows().size(); ++i)
        EXPECT_LE(customers.rows()[i - 1].City.toLower(), customers.rows()[i].City.toLower());

    const QList<qint64> byCity = idsOf(customers.rows());
    // This name is not one of the sortable columns, so the rows stay as the sort by city left
    // them, not in the order they were loaded.
    customers.reOrder(QStringLiteral("email"), OrderDirections::desc);
    EXPECT_EQ(idsOf(customers.rows()), byCity) << "unknown column: order unchanged";
}

TEST_F(CustomerTest, DescriptionTextsAreComputedBySqlite)
{
    // The scenario may give texts for customers the default list would hide; with `showAll` off
    // the filter on their id could then find no row.
    setting::data->customer.showAll = true;
    for (const ExpectedCustomerTexts &texts : s.texts) {
        QuarvoComptaCustomerDataSet customers(linkedFile());
        customers.idFilter = texts.id;
        // Must be exactly one row, as `row()` is read just below.
        ASSERT_EQ(customers.fill(), 1);
        EXPECT_EQ(customers.row().PersonNameDesc, texts.personNameDesc);
        EXPECT_EQ(customers.row().PersonCityDesc, texts.personCityDesc);
    }

    // The other descriptions, read straight from the select.
    QuarvoComptaCustomerDataSet customers(linkedFile());
    customers.idFilter = s.dupont;
    // Runs the command directly and reads the values by column name, before they are turned into a
    // model.
    const RowMap row =
        customers.sqlitedatabase->query(customers.getCommand(true, QString(), true, false)).first();
    EXPECT_EQ(row.value(u"PersonAddressFullDesc").toString(),
              QStringLiteral("12 rue des Lilas - 69003 Lyon"));
    // The same parts as the one-line address, with a line break in place of the " - " between
    // street and town.
    EXPECT_EQ(row.value(u"PersonAddressFullMultiLinesDesc").toString(),
              QStringLiteral("12 rue des Lilas\n69003 Lyon"));
    EXPECT_EQ(row.value(u"PersonFullDesc").toString(),
              QStringLiteral("Mme DUPONT Marie - 12 rue des Lilas - 69003 Lyon"));
    EXPECT_EQ(row.value(u"ItemSAPCount").toInt(), 1);
}

} // namespace
