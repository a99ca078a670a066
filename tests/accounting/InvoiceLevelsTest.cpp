// The invoice select computed in levels gives exactly the rows and values of the single
// query that writes every expression out in full: same ids in the same order, and every column
// of the single query with the same value and the same SQLite type.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

#include <functional>

namespace {

// The scenarios are all written into one database, so both forms of the select face offered,
// discounted, shipped and partly paid invoices together, plus 400 generated ones.
class InvoiceLevelsTest : public AccountingTest
{
protected:
    // The data goes in before connect(). Only the result of the matrix is kept, because the cases
    // below need its ids, while the other scenarios just add rows to compare.
    InvoiceLevelsTest()
    {
        m = AccountingScenarios::offeredInvoiceMatrix(db);
        AccountingScenarios::invoiceLines(db);
        AccountingScenarios::discountAndShipping(db);
        AccountingScenarios::lifeCyclePayments(db);
        AccountingScenarios::customerListing(db);
        AccountingBulk::generate(db, {.invoices = 400, .customers = 20, .seed = 7});
        connect();
    }

    OfferedInvoiceMatrix m;
};

// Each case runs both forms and compares them row by row at the same index, so a difference in
// order fails just like a difference in value.
TEST_F(InvoiceLevelsTest, LevelsGiveTheSameRowsAndValuesAsTheSingleQuery)
{
    using SetUp = std::function<void(QuarvoComptaAccountingDocumentDataSet &)>;
    const struct
    {
        const char *name;
        SetUp setUp;
    } cases[] = {
        {"offered", [](auto &) {}},
        {"every document", [](auto &set) { set.defaultFilters = false; }},
        {"credit notes", [](auto &set) { set.documentType = 5; }},
        {"one customer, exclusions",
         [&](auto &set) {
             // InvoiceTest shows this customer with two offered invoices, plain and dueSixCents.
             // Excluding the first still leaves one row to compare.
             set.idCustomer = m.customer;
             set.excludeInvoiceIdList = {m.plain};
         }},
        {"one invoice",
         [&](auto &set) {
             // The filter's placeholder takes its value from filterArguments, which
             // commandArguments() passes on to the query.
             set.filter = QStringLiteral("[BOOKDOCUMENT].[Id] = ?");
             set.filterArguments = {m.dueSixCents};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new data set for every run keeps the settings of one case out of the next. The command
        // and its arguments must come from the same set, or the placeholders and values would not
        // match.
        const auto runCase = [&](bool sumsOnce) {
            QuarvoComptaAccountingDocumentDataSet invoices;
            c.setUp(invoices);
            invoices.sumsOnce = sumsOnce;
            return QuarvoCompta::database->query(
                invoices.getCommand(invoices.defaultFilters, invoices.filter, invoices.orderBy,
                                    invoices.tableOnly),
                invoices.commandArguments());
        };
        const QList<RowMap> single = runCase(false);
        const QList<RowMap> levels = runCase(true);
        // This stops the test on a different count, since the loop indexes levels with the
        // positions of single.
        ASSERT_EQ(levels.size(), single.size());
        // Two empty results would agree without proving anything.
        EXPECT_FALSE(single.isEmpty());
        for (qsizetype i = 0; i < single.size(); ++i) {
            const RowMap &expected = single[i];
            const RowMap &actual = levels[i];
            // The loop follows the columns of the single query, so additional columns in the
            // levels form are accepted.
            for (const RowMap::Column column : expected) {
                ASSERT_TRUE(actual.contains(column.name)) << column.name.toStdString();
                const QVariant &value = actual.value(column.name);
                // The type is compared apart from the value because QVariant treats an integer 0
                // and a double 0.0 as equal.
                EXPECT_EQ(value.typeId(), column.value.typeId())
                    << column.name.toStdString() << " of " << expected.value(u"Id").toLongLong();
                // No tolerance here: both forms must round at the same steps to give identical
                // numbers.
                EXPECT_EQ(value, column.value)
                    << column.name.toStdString() << " of " << expected.value(u"Id").toLongLong();
            }
        }
    }
}

} // namespace
