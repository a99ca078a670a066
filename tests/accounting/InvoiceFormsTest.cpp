// The three forms of the invoice select (the single query that writes every expression out in
// full, its levels, the set-based form) give exactly the same rows and values: same ids in the
// same order, and every column of the single query with the same value and the same SQLite
// type. The file holds every scenario and a generated part with discounts, shipping costs,
// payments on the other documents of a life cycle entered out of their order, several value
// rows per payment, deleted entries, documents without a life cycle or a customer.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

#include <cmath>
#include <functional>

namespace {

using Form = QuarvoComptaInvoiceForm;
using Configure = std::function<void(QuarvoComptaAccountingDocumentDataSet &)>;

class InvoiceFormsTest : public AccountingTest
{
protected:
    InvoiceFormsTest()
    {
        m = AccountingScenarios::offeredInvoiceMatrix(db);
        AccountingScenarios::invoiceLines(db);
        AccountingScenarios::discountAndShipping(db);
        AccountingScenarios::lifeCyclePayments(db);
        AccountingScenarios::customerListing(db);
        bulk = AccountingBulk::generate(
            db, {.invoices = 500, .customers = 20, .seed = 7, .varied = true});
        connect();
    }

    // The cases every comparison runs.
    struct Case
    {
        const char *name;
        Configure configure;
    };
    QList<Case> cases() const
    {
        return {
            {"offered", [](auto &) {}},
            {"every document", [](auto &set) { set.defaultFilters = false; }},
            {"every document by id",
             [](auto &set) {
                 set.defaultFilters = false;
                 set.orderBy = false;
             }},
            {"credit notes", [](auto &set) { set.documentType = 5; }},
            {"one customer, exclusions",
             [this](auto &set) {
                 set.idCustomer = m.customer;
                 set.excludeInvoiceIdList = {m.plain};
             }},
            {"one invoice",
             [this](auto &set) {
                 set.filter = QStringLiteral("[BOOKDOCUMENT].[Id] = ?");
                 set.filterArguments = {m.dueSixCents};
             }},
            {"a filter on the lines",
             [](auto &set) {
                 set.defaultFilters = false;
                 set.filter = QStringLiteral("[BOOKDOCUMENTDETAIL].[Quantity] >= ?");
                 set.filterArguments = {3};
             }},
        };
    }

    static QList<RowMap> rowsOf(Form form, const Configure &configure,
                                std::shared_ptr<SqliteConnection> connection)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(connection);
        configure(invoices);
        invoices.form = form;
        return connection->query(invoices.getCommand(invoices.defaultFilters, invoices.filter,
                                                     invoices.orderBy, invoices.tableOnly),
                                 invoices.commandArguments());
    }

    // A value with its type and every digit, for the failure messages.
    static std::string text(const QVariant &value)
    {
        const QString digits = value.typeId() == QMetaType::Double
                                   ? QString::number(value.toDouble(), 'g', 17)
                                   : value.toString();
        return (QString::fromLatin1(value.typeName()) + u' ' + digits).toStdString();
    }

    static void expectSameRows(const QList<RowMap> &expected, const QList<RowMap> &actual)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const RowMap &row = actual[i];
            const qint64 id = expected[i].value(u"Id").toLongLong();
            ASSERT_EQ(row.value(u"Id").toLongLong(), id) << "row " << i;
            for (const RowMap::Column column : expected[i]) {
                ASSERT_TRUE(row.contains(column.name)) << column.name.toStdString();
                const QVariant &value = row.value(column.name);
                EXPECT_TRUE(value.typeId() == column.value.typeId() && value == column.value)
                    << column.name.toStdString() << " of " << id << ": " << text(value)
                    << " instead of " << text(column.value);
            }
        }
    }

    // A copy of the file without the indexes on its link columns (the accounting program's
    // file may lack them); null when the copy lost fewer indexes than the file has.
    std::shared_ptr<SqliteConnection> unindexedCopy()
    {
        const QString copy = path(QStringLiteral("without-indexes.db"));
        db.execute(QStringLiteral("VACUUM INTO ?"), {copy});
        auto unindexed = SqliteConnection::open(copy, {.create = false});
        QStringList drops;
        for (const RowMap &index : unindexed->query(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
            drops.append(QStringLiteral("DROP INDEX [%1];").arg(index.valueAt(0).toString()));
        if (drops.size() < 6)
            return nullptr;
        unindexed->executeScript(drops.join(u' '));
        return unindexed;
    }

    OfferedInvoiceMatrix m;
    AccountingBulkResult bulk;
};

TEST_F(InvoiceFormsTest, EveryFormGivesTheSameRowsAndValues)
{
    // Some life cycles' paid amounts change with the order of addition: a form that added
    // them in another order than the single query would show it.
    ASSERT_GT(bulk.orderSensitiveLifeCycles, 0);
    const std::shared_ptr<SqliteConnection> file = linkedFile();
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const QList<RowMap> single = rowsOf(Form::single, c.configure, file);
        EXPECT_FALSE(single.isEmpty());
        for (const Form form : {Form::levels, Form::sets}) {
            SCOPED_TRACE(form == Form::levels ? "levels" : "set-based");
            expectSameRows(single, rowsOf(form, c.configure, file));
        }
    }
}

// Without the indexes on the link columns (the accounting program's file may lack them) the
// set-based form gives the single query's values of the indexed file: it adds in the same
// order whatever the plan.
TEST_F(InvoiceFormsTest, TheSetBasedFormGivesTheSameValuesWithoutIndexes)
{
    const auto unindexed = unindexedCopy();
    ASSERT_TRUE(unindexed);
    const std::shared_ptr<SqliteConnection> file = linkedFile();

    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        expectSameRows(rowsOf(Form::single, c.configure, file),
                       rowsOf(Form::sets, c.configure, unindexed));
    }
}

// The dashboard's figures count the rows of the list and add their TotalTTC (in another
// order: the last bits may differ), without reading the rows.
TEST_F(InvoiceFormsTest, FiguresCountAndAddTheListedInvoices)
{
    const QList<Case> figureCases{
        {"offered", [](auto &) {}},
        {"credit notes", [](auto &set) { set.documentType = 5; }},
        {"one customer, exclusions",
         [this](auto &set) {
             set.idCustomer = m.customer;
             set.excludeInvoiceIdList = {m.plain};
         }},
        {"none", [](auto &set) { set.idCustomer = 0; }},
    };
    const std::shared_ptr<SqliteConnection> file = linkedFile();
    for (const Case &c : figureCases) {
        SCOPED_TRACE(c.name);
        QuarvoComptaAccountingDocumentDataSet list(file);
        c.configure(list);
        list.fill();
        QuarvoComptaAccountingDocumentDataSet counted(file);
        c.configure(counted);
        const QuarvoComptaInvoiceFigures figures = counted.figures();
        EXPECT_EQ(figures.count, list.length());
        EXPECT_NEAR(figures.totalTTC, list.sumTotalTTC(), 1e-6);
        EXPECT_FALSE(counted.figuresCommand().contains(QStringLiteral("ORDER BY [QVO_VALUES]")));
    }
}

// The figures add the TotalTTC of the listed invoices in the order of their Id, to the last bit
// (the generated part has many invoices with cents, where another order shows), on the file
// and on a copy without indexes, whatever plan each gets.
TEST_F(InvoiceFormsTest, FiguresAddTheListedTotalsInTheOrderOfTheirIds)
{
    const auto unindexed = unindexedCopy();
    ASSERT_TRUE(unindexed);
    const QList<Case> figureCases{
        {"offered", [](auto &) {}},
        {"every document", [](auto &set) { set.defaultFilters = false; }},
        {"credit notes", [](auto &set) { set.documentType = 5; }},
        {"a filter on the lines",
         [](auto &set) {
             set.defaultFilters = false;
             set.filter = QStringLiteral("[BOOKDOCUMENTDETAIL].[Quantity] >= ?");
             set.filterArguments = {3};
         }},
    };
    const std::shared_ptr<SqliteConnection> file = linkedFile();
    for (const Case &c : figureCases) {
        SCOPED_TRACE(c.name);
        QuarvoComptaAccountingDocumentDataSet list(file);
        c.configure(list);
        list.orderBy = false;
        list.fill();
        ASSERT_GT(list.length(), 0);
        double byId = 0;
        qint64 previous = -1;
        for (const QuarvoComptaAccountingDocumentModel &row : list.rows()) {
            ASSERT_GT(row.Id, previous);
            previous = row.Id;
            byId += row.TotalTTC;
        }
        for (const auto &connection : {file, unindexed}) {
            SCOPED_TRACE(connection == unindexed ? "without indexes" : "indexed");
            QuarvoComptaAccountingDocumentDataSet counted(connection);
            c.configure(counted);
            const QuarvoComptaInvoiceFigures figures = counted.figures();
            EXPECT_EQ(figures.count, list.length());
            EXPECT_EQ(QString::number(figures.totalTTC, 'g', 17), QString::number(byId, 'g', 17));
        }
    }
}

} // namespace
