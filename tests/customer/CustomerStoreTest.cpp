// The customer store on a real SQLite file: selections, look-ups, writes and the form checks.

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/customer/CustomerFixture.h"

namespace {

// Checks the customer store by writing rows through the fixture's database, then reading them back
// through the data set, the look-up and list helpers, or the raw stored row. Tests that compare
// with the raw row verify what was really written, apart from how a model reads it. The two checks
// of form text at the end touch no table.
class CustomerStoreTest : public CustomerFixture
{
protected:
    // Starts from a model made by New, so a row gets its own generated IdKey and tests that need
    // that key must read it back. A deleted row gets only the flag here, which is enough for the
    // default filter to hide it.
    qint64 add(const QString &lastName, const QString &firstName, qint64 idCustomerQVO = -1,
               const QString &atpIdClient = {}, bool deleted = false)
    {
        CustomerModel model = CustomerHelper::New();
        model.LastName = lastName;
        model.FirstName = firstName;
        model.IdCustomerQVO = idCustomerQVO;
        model.AtpIdClient = atpIdClient;
        model.Deleted = deleted;
        return store(model);
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // selection.
    static QStringList names(const QList<CustomerModel> &list)
    {
        QStringList result;
        for (const CustomerModel &model : list)
            result.append(model.LastName);
        return result;
    }
};

} // namespace

// Compares the SQL text only; no query is run. The expected strings show what the arguments of
// getCommand switch: first the Deleted=0 filter, then an extra condition, the ORDER BY, and last
// the plain SELECT * form.
TEST_F(CustomerStoreTest, theSelectOfTheDataSet)
{
    CustomerDataSet set;
    EXPECT_EQ(set.dataSetName, QStringLiteral("customer"));
    EXPECT_EQ(set.getCommand(true, QString(), true, false),
              QStringLiteral("SELECT DISTINCT CUSTOMER.* FROM [CUSTOMER] WHERE "
                             "[CUSTOMER].[Deleted]=0 GROUP BY [CUSTOMER].[Id] ORDER BY "
                             "[CUSTOMER].[LastName], [CUSTOMER].[FirstName]"));
    // The Id goes into the text as a number, between the Deleted filter and the caller's
    // condition, whose question mark stays to be bound.
    set.idFilter = 4;
    EXPECT_EQ(set.getCommand(true, QStringLiteral("[CUSTOMER].[City]=?"), false, false),
              QStringLiteral("SELECT DISTINCT CUSTOMER.* FROM [CUSTOMER] WHERE "
                             "[CUSTOMER].[Deleted]=0 AND [CUSTOMER].[Id]=4 AND "
                             "[CUSTOMER].[City]=? GROUP BY [CUSTOMER].[Id]"));
    // The filter stays on the set from one call to the next; -1 turns it off, so the last
    // statement has no WHERE at all.
    set.idFilter = -1;
    EXPECT_EQ(set.getCommand(false, QString(), false, true),
              QStringLiteral("SELECT * FROM [CUSTOMER] GROUP BY [CUSTOMER].[Id]"));
}

TEST_F(CustomerStoreTest, fillingListsTheLiveCustomersByName)
{
    add(QStringLiteral("Martin"), QStringLiteral("Paul"));
    const qint64 deleted = add(QStringLiteral("Zorro"), QStringLiteral("Don"), -1, {}, true);
    add(QStringLiteral("Durand"), QStringLiteral("Léa"));
    // Added after Léa, yet expected before her: equal last names are sorted by first name, so
    // insertion order cannot pass by chance.
    add(QStringLiteral("Durand"), QStringLiteral("Anne"));

    CustomerDataSet set;
    ASSERT_EQ(set.fill(), 3);
    EXPECT_EQ(set.rows()[0].FirstName, QStringLiteral("Anne"));
    EXPECT_EQ(set.rows()[1].FirstName, QStringLiteral("Léa"));
    EXPECT_EQ(set.rows()[2].LastName, QStringLiteral("Martin"));

    CustomerDataSet all({.defaultFilters = false, .orderBy = false, .tableOnly = true});
    EXPECT_EQ(all.fill(), 4);

    // The Id filter alone does not reach a deleted customer; the default filters must be off too.
    CustomerDataSet one({.defaultFilters = false});
    one.idFilter = deleted;
    ASSERT_EQ(one.fill(), 1);
    EXPECT_EQ(one.row().LastName, QStringLiteral("Zorro"));
}

// With no rows, row() gives a new unsaved customer with Id -1 and a 36-character key, and it
// counts as not empty. Callers must therefore test rows() or the count from fill() to learn
// whether something was found.
TEST_F(CustomerStoreTest, theCurrentRowOfAnEmptySetIsAFreshCustomer)
{
    CustomerDataSet set;
    EXPECT_EQ(set.fill(), 0);
    EXPECT_TRUE(set.rows().isEmpty());
    const CustomerModel row = set.row();
    EXPECT_TRUE(row.isNotEmpty());
    EXPECT_EQ(row.Id, -1);
    EXPECT_EQ(row.IdKey.size(), 36);
}

TEST_F(CustomerStoreTest, lookUpsByEachCriterion)
{
    const qint64 martin = add(QStringLiteral("Martin"), QStringLiteral("Paul"), 21, "atp-1");
    const qint64 durand = add(QStringLiteral("Durand"), QStringLiteral("Léa"), 22);
    const qint64 gone = add(QStringLiteral("Parti"), QStringLiteral("Jean"), 23, "atp-3", true);
    const QString durandKey = storedRow(durand).value(u"IdKey").toString();

    struct Case
    {
        const char *what;
        CustomerLookup lookup;
        qint64 expected;
    };
    // Criteria are combined with AND: Martin's Id with 22, which is Durand's accounting customer,
    // matches nobody. With no criterion the first by name wins, so Durand is returned although
    // Martin was inserted first.
    const Case cases[] = {
        {"by id", {.id = durand}, durand},
        {"by GUID", {.idKey = durandKey}, durand},
        {"by accounting customer", {.idCustomerQVO = 21}, martin},
        {"by URSSAF client", {.atpIdClient = "atp-1"}, martin},
        {"all criteria together",
         {.id = martin, .idCustomerQVO = 21, .atpIdClient = "atp-1"},
         martin},
        {"criteria that disagree", {.id = martin, .idCustomerQVO = 22}, -1},
        {"accounting customer without local copy", {.idCustomerQVO = 99}, -1},
        {"deleted hidden by default", {.idCustomerQVO = 23}, -1},
        {"deleted found without default filters",
         {.idCustomerQVO = 23, .defaultFilters = false},
         gone},
        {"deleted, whole table",
         {.atpIdClient = "atp-3", .defaultFilters = false, .orderBy = false, .tableOnly = true},
         gone},
        {"a GUID with SQL in it", {.idKey = "x' OR '1'='1"}, -1},
        {"no criterion: the first by name", {}, durand},
    };
    for (const Case &c : cases) {
        const CustomerModel found = CustomerUtils::getAsync(c.lookup);
        // A failed look-up returns an empty model, unlike row() on an empty set.
        if (c.expected == -1) {
            EXPECT_TRUE(found.isEmpty()) << c.what;
            EXPECT_EQ(found.Id, -1) << c.what;
        } else {
            EXPECT_EQ(found.Id, c.expected) << c.what;
        }
    }
}

TEST_F(CustomerStoreTest, listsTakeABoundConditionAndTheirOrder)
{
    add(QStringLiteral("Martin"), QStringLiteral("Paul"));
    add(QStringLiteral("Durand"), QStringLiteral("Léa"));
    add(QStringLiteral("Bernard"), QStringLiteral("Luc"), -1, {}, true);

    EXPECT_EQ(names(CustomerUtils::getListAsync()),
              (QStringList{QStringLiteral("Durand"), QStringLiteral("Martin")}));
    EXPECT_EQ(names(CustomerUtils::getListAsync(false, {}, {}, false)),
              (QStringList{QStringLiteral("Martin"), QStringLiteral("Durand"),
                           QStringLiteral("Bernard")}))
        << "without ORDER BY the rows come by Id";
    // The deleted Bernard is found because the first argument turns the default filters off.
    EXPECT_EQ(names(CustomerUtils::getListAsync(false, QStringLiteral("[CUSTOMER].[FirstName]=?"),
                                                {QStringLiteral("Luc")})),
              QStringList{QStringLiteral("Bernard")});
    EXPECT_TRUE(CustomerUtils::getListAsync(true, QStringLiteral("[CUSTOMER].[LastName]=?"),
                                            {QStringLiteral("Nobody")})
                    .isEmpty());
    // A condition the database rejects throws, whereas one that matches no row gives an empty
    // list.
    EXPECT_THROW(CustomerUtils::getListAsync(true, QStringLiteral("[NoSuchColumn]=1")), SqlError);
}

TEST_F(CustomerStoreTest, insertAndUpdateWriteEveryColumn)
{
    CustomerModel model = sample();
    model.Id = -1;
    model.DeletedDate.reset();
    const qint64 id = CustomerUtils::insertAsync(model);
    EXPECT_GT(id, 0);
    // The new Id comes back only as the return value. A caller that goes on to update must use it
    // or read the customer again, as below.
    EXPECT_EQ(model.Id, -1) << "the model is not changed";

    const RowMap row = storedRow(id);
    EXPECT_EQ(row.value(u"LastName").toString(), QStringLiteral("Lefèvre"));
    EXPECT_EQ(row.value(u"FirstName").toString(), QStringLiteral("Zoé \"Zaza\""));
    EXPECT_EQ(row.value(u"AddDate").toString(), QStringLiteral("2024-05-17 09:30:00.000"));
    EXPECT_EQ(row.value(u"AtpRegistrationDate").toString(),
              QStringLiteral("2024-05-17 09:30:00.000"));
    EXPECT_EQ(row.value(u"Deleted").toLongLong(), 0);
    EXPECT_TRUE(row.value(u"DeletedDate").isNull()) << "a missing date is SQL NULL";
    EXPECT_TRUE(row.value(u"Tag").isNull());

    CustomerModel read = CustomerUtils::getAsync({.id = id});
    EXPECT_EQ(CustomerHelper::toMap(read).value(u"Comment"), QVariant(model.Comment));
    EXPECT_EQ(read.AddDate, model.AddDate);
    EXPECT_EQ(read.DateOfBirth, model.DateOfBirth);

    read.AtpIdClient = QStringLiteral("atp-42");
    // Taken one second early, so the bound still holds if the stamp is less precise than the
    // clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(CustomerUtils::updateAsync(read), 1);
    // The update stamps ModDate in the caller's model as well as in the table; the later read
    // checks that both are equal.
    ASSERT_TRUE(read.ModDate.has_value());
    EXPECT_GE(*read.ModDate, before);
    const CustomerModel again = CustomerUtils::getAsync({.atpIdClient = "atp-42"});
    EXPECT_EQ(again.Id, id);
    EXPECT_EQ(again.ModDate, read.ModDate);

    // An unknown Id updates no row and returns 0; nothing is inserted in its place.
    CustomerModel missing = read;
    missing.Id = 999;
    EXPECT_EQ(CustomerUtils::updateAsync(missing), 0);
}

TEST_F(CustomerStoreTest, aCopyMadeByNewUpdatesOrInsertsThroughTheCurrentRow)
{
    const qint64 id = add(QStringLiteral("Martin"), QStringLiteral("Paul"));
    CustomerDataSet set;
    set.fill();

    // The copy keeps the Id of its source and becomes the current row, so the write updates Martin
    // and the count stays 1. The customer made by New without a source is inserted instead.
    set.addRow(CustomerHelper::New(set.row()));
    set.datarow()->Phone = QStringLiteral("0600000000");
    EXPECT_EQ(set.sqlUpdateCurrent(), id);
    EXPECT_EQ(customerCount(), 1);
    EXPECT_EQ(storedRow(id).value(u"Phone").toString(), QStringLiteral("0600000000"));

    CustomerModel fresh = CustomerHelper::New();
    fresh.LastName = QStringLiteral("Neuf");
    set.addRow(fresh);
    const qint64 newId = set.sqlUpdateCurrent();
    EXPECT_NE(newId, id);
    EXPECT_EQ(customerCount(), 2);
    EXPECT_EQ(storedRow(newId).value(u"IdKey").toString(), fresh.IdKey);
}

TEST_F(CustomerStoreTest, nameCheck)
{
    struct Case
    {
        QString text;
        bool ok;
    };
    // Only unaccented letters, spaces, hyphens and apostrophes pass, and a lone hyphen is enough.
    // The trailing newline matters because a pattern ending in $ can match just before it.
    const Case cases[] = {
        {"Martin", true},   {"Jean-Pierre", true}, {"De La Tour", true},   {"N'Diaye", true},
        {"-", true},        {"", false},           {"Zoé", false},         {"Lefèvre", false},
        {"Martin2", false}, {"Martin\n", false},   {"Martin_Paul", false}, {"Martin.", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomerUtils::checkName(c.text), c.ok) << c.text.toStdString();
}

TEST_F(CustomerStoreTest, streetNumberCheck)
{
    struct Case
    {
        QString text;
        bool ok;
    };
    // One to four digits, not all zero: 0012 passes, 0000 and the five-digit 12345 do not. Spaces
    // are not trimmed before the check.
    const Case cases[] = {
        {"1", true},    {"12", true},    {"9999", true},   {"0012", true},
        {"0", false},   {"0000", false}, {"12345", false}, {"", false},
        {"12b", false}, {"-1", false},   {" 12", false},   {"1 2", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomerUtils::checkAddressNo(c.text), c.ok) << c.text.toStdString();
}
