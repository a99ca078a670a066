// Accounting files that are damaged, unusual or large: refused when the application cannot
// read them, never able to hang it, never able to change which invoices are offered.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingBulk.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// A COMPANY that never ends: a view over a sequence without end, with the columns the company
// list reads (it sorts, so it never gives a first row).
const QString endlessCompany = QStringLiteral(
    "CREATE VIEW [COMPANY] AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
    "SELECT i AS Id, 1 AS Id_File, 'Société' AS CompanyName, 'Nom' AS Name, "
    "'SAP 123456789' AS SAP_RegistrationNo, '' AS NoSIREN, '' AS NoSIRET FROM n");

template <class DataSet> QList<qint64> setIdsOf(DataSet &set)
{
    QList<qint64> ids;
    for (const auto &row : set.rows())
        ids.append(row.Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The three forms of the invoice select, which must agree.
const std::pair<QuarvoComptaInvoiceForm, const char *> forms[] = {
    {QuarvoComptaInvoiceForm::sets, "set-based"},
    {QuarvoComptaInvoiceForm::levels, "levels"},
    {QuarvoComptaInvoiceForm::single, "single query"},
};

QList<qint64> offeredIds(QuarvoComptaInvoiceForm form, const QList<qint64> &excluded = {})
{
    QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
    invoices.form = form;
    invoices.excludeInvoiceIdList = excluded;
    invoices.fill();
    return setIdsOf(invoices);
}

// The statement deadline of the connections the link opens, restored afterwards.
class DeadlineForTest
{
public:
    explicit DeadlineForTest(std::chrono::milliseconds deadline)
        : _previous(QuarvoCompta::statementDeadline)
    {
        QuarvoCompta::statementDeadline = deadline;
    }
    ~DeadlineForTest() { QuarvoCompta::statementDeadline = _previous; }
    DeadlineForTest(const DeadlineForTest &) = delete;
    DeadlineForTest &operator=(const DeadlineForTest &) = delete;

private:
    std::chrono::milliseconds _previous;
};

class HostileFileTest : public AccountingTest
{
protected:
    // A second accounting file at `name` (one customer), changed by `statements`.
    QString makeFile(const char *name, const QStringList &statements,
                     const AccountingDbBuilder::Options &options = {})
    {
        const QString file = path(QString::fromLatin1(name));
        AccountingDbBuilder other(file, options);
        other.addCustomer().code(QStringLiteral("Z0001")).insert();
        for (const QString &statement : statements)
            other.execute(statement);
        other.close();
        return file;
    }
};

TEST(AccountingFileCheck, TheTablesToCheckAreThoseTheFamiliesRead)
{
    QStringList tables = QuarvoComptaFileCheck::tables();
    QStringList schema = AccountingDbBuilder::tableNames();
    tables.sort();
    schema.sort();
    EXPECT_EQ(tables, schema) << "every table of the fixture schema is read, and only those";
    EXPECT_TRUE(QuarvoComptaFileCheck::statements().size() >= 10);
}

// A file the application cannot read is refused before anything reads it, and the previous
// accepted file stays in use.
TEST_F(HostileFileTest, FilesTheApplicationCannotReadAreRefusedAndThePreviousOneStays)
{
    db.addCustomer().code(QStringLiteral("A0001")).insert();
    connect();
    const quint64 previous = QuarvoCompta::linkId;

    const struct
    {
        const char *name;
        QStringList statements;
        AccountingDbBuilder::Options options;
    } cases[] = {
        {"sans-journal.db", {}, {.omitTables = {QStringLiteral("JOURNAL")}}},
        {"sans-articles.db", {}, {.omitTables = {QStringLiteral("ITEM")}}},
        {"sans-reglements.db", {}, {.omitTables = {QStringLiteral("JOURNALVALUES")}}},
        {"sans-dossiers.db", {QStringLiteral("DROP TABLE [USERFILE]")}, {}},
        {"societe-vue.db", {QStringLiteral("DROP TABLE [COMPANY]"), endlessCompany}, {}},
        {"dossiers-vue.db",
         {QStringLiteral("ALTER TABLE [USERFILE] RENAME TO [USERFILE_DATA]"),
          QStringLiteral("CREATE VIEW [USERFILE] AS SELECT * FROM [USERFILE_DATA]")},
         {}},
        {"societe-virtuelle.db",
         {QStringLiteral("DROP TABLE [COMPANY]"),
          QStringLiteral("CREATE VIRTUAL TABLE [COMPANY] USING fts5(Id, Id_File, CompanyName, "
                         "Name)")},
         {}},
        {"factures-sans-marque.db",
         {QStringLiteral("ALTER TABLE [BOOKDOCUMENT] DROP COLUMN [UrssafApiPaymentRequest]")},
         {}},
        {"lignes-sans-prix.db",
         {QStringLiteral("ALTER TABLE [BOOKDOCUMENTDETAIL] DROP COLUMN [Price]")},
         {}},
        {"clients-sans-telephone.db",
         {QStringLiteral("ALTER TABLE [CUSTOMER] DROP COLUMN [Phone1]")},
         {}},
        {"paiements-sans-montant.db",
         {QStringLiteral("ALTER TABLE [JOURNAL] DROP COLUMN [PaymentAmount]")},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = makeFile(c.name, c.statements, c.options);

        EXPECT_FALSE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(chosen)));

        EXPECT_EQ(QuarvoCompta::dbPath, accountingPath);
        EXPECT_EQ(QuarvoCompta::loadPath(), accountingPath);
        EXPECT_EQ(QuarvoCompta::linkId, previous);
        EXPECT_TRUE(QuarvoCompta::connected);
        const auto customers = QCoro::waitFor(AccountingWorker::shared().customers(
            QStringLiteral("test.customers"), {.showAll = true}));
        EXPECT_EQ(customers.value.size(), 1) << "the previous file is still read";
    }

    // The same checks accept the builder's own file, in lower case too.
    EXPECT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(
        makeFile("minuscules.db", {}, {.lowerCaseTableNames = true}))));
}

// A remembered file whose COMPANY never ends: start-up refuses it before the company step
// reads it, instead of hanging at every start.
TEST_F(HostileFileTest, StartUpRefusesAFileThatWouldHangTheCompanyStep)
{
    const QString hostile =
        makeFile("societe-sans-fin.db", {QStringLiteral("DROP TABLE [COMPANY]"), endlessCompany});
    ASSERT_TRUE(QuarvoCompta::savePath(hostile));

    startUp();
    EXPECT_FALSE(QuarvoCompta::connected);
    EXPECT_FALSE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()))
        << "nothing read: to run again once a file is linked";
    EXPECT_TRUE(setting::data->company.numnova.isEmpty());
    EXPECT_FALSE(checkedAgain());
}

// A file that changed after it was accepted: a read that runs past the deadline ends with an
// error that its caller turns into its neutral result, and the next read works.
TEST_F(HostileFileTest, AReadPastTheDeadlineEndsWithTheNeutralResultAndTheNextReadWorks)
{
    const DeadlineForTest deadline(std::chrono::milliseconds(200));
    db.addCompany().registrationNo(QStringLiteral("SAP 123456789")).insert();
    connect();
    db.execute(QStringLiteral("DROP TABLE [COMPANY]"));
    db.execute(endlessCompany);

    QuarvoComptaCompanyDataSet companies(linkedFile());
    EXPECT_EQ(companies.sqlitedatabase->statementDeadline(), std::chrono::milliseconds(200));
    try {
        companies.fill();
        ADD_FAILURE() << "not interrupted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_INTERRUPT);
    }

    EXPECT_FALSE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()))
        << "the start-up step's read ends on the worker too, to run again later";
    EXPECT_TRUE(setting::data->company.numnova.isEmpty());

    QuarvoComptaCustomerDataSet customers(linkedFile(),
                                          {.defaultFilters = false, .tableOnly = true});
    EXPECT_NO_THROW(customers.fill()) << "the next read works";
    EXPECT_FALSE(checkedAgain()) << "and the next check refuses the file";
}

// Stored columns named like the computed values (or like the columns of the levels that
// compute them) change neither the offered invoices nor their values, nor the customer list.
TEST_F(HostileFileTest, StoredColumnsNamedLikeComputedValuesChangeNoList)
{
    AccountingScenarios::offeredInvoiceMatrix(db);
    AccountingScenarios::lifeCyclePayments(db);
    AccountingScenarios::customerListing(db);
    AccountingBulk::generate(db, {.invoices = 300, .customers = 20, .seed = 11});
    connect();
    const QList<qint64> single = offeredIds(QuarvoComptaInvoiceForm::single);
    for (const auto &[form, name] : forms)
        ASSERT_EQ(offeredIds(form), single) << name;
    ASSERT_GE(single.size(), 10);
    QuarvoComptaAccountingDocumentDataSet before(linkedFile());
    before.fill();
    QuarvoComptaCustomerDataSet customersBefore(linkedFile());
    customersBefore.fill();

    const struct
    {
        const char *what;
        QStringList columns; // "name value"
    } cases[] = {
        {"result names",
         {"BalanceTTC -1000", "RowCount 1", "RowSAPCount 1", "TotalTTC 50", "TotalHT 40",
          "PaymentTotalTTC 0"}},
        {"level names",
         {"QVO_BalanceTTC -1000", "QVO_RowCount 1", "QVO_RowSAPCount 1", "QVO_TotalTTC 50",
          "QVO_TotalHT 40", "QVO_PaymentTotalTTC 0", "QVO_LinesHT 1", "QVO_Id 1", "QVO_LifeCycle 1",
          "QVO_Ref 1", "QVO_DocumentDate 1", "QVO_HT 1", "QVO_Paid 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &column : c.columns) {
            const QStringList parts = column.split(u' ');
            db.execute(QStringLiteral("ALTER TABLE [BOOKDOCUMENT] ADD COLUMN [%1] DEFAULT %2")
                           .arg(parts[0], parts[1]));
        }
        for (const auto &[form, name] : forms)
            EXPECT_EQ(offeredIds(form), single) << name;

        QuarvoComptaAccountingDocumentDataSet after(linkedFile());
        after.fill();
        ASSERT_EQ(after.length(), before.length());
        for (int i = 0; i < after.length(); ++i) {
            EXPECT_EQ(after.rows()[i].TotalTTC, before.rows()[i].TotalTTC);
            EXPECT_EQ(after.rows()[i].PaymentTotalTTC, before.rows()[i].PaymentTotalTTC);
        }
    }

    db.execute(QStringLiteral("ALTER TABLE [CUSTOMER] ADD COLUMN [ItemSAPCount] DEFAULT 5"));
    QuarvoComptaCustomerDataSet customersAfter(linkedFile());
    customersAfter.fill();
    EXPECT_EQ(setIdsOf(customersAfter), setIdsOf(customersBefore));
}

// Thousands of used invoices are left out by one query: the ids travel as one bound value.
TEST_F(HostileFileTest, FiveThousandUsedInvoicesAreLeftOutInOneQuery)
{
    const AccountingBulkResult bulk =
        AccountingBulk::generate(db, {.invoices = 6000, .customers = 200, .seed = 3});
    connect();
    const QList<qint64> offered = offeredIds(QuarvoComptaInvoiceForm::sets);
    ASSERT_EQ(offered.size(), bulk.offered);

    // Every invoice id from the first on, 5 000 of them, offered or not.
    const qint64 first =
        db.scalar(QStringLiteral("SELECT MIN([Id]) FROM [BOOKDOCUMENT]")).toLongLong();
    QList<qint64> used;
    for (qint64 id = first; id < first + 5000; ++id)
        used.append(id);
    QList<qint64> expected;
    std::copy_if(offered.cbegin(), offered.cend(), std::back_inserter(expected),
                 [&](qint64 id) { return id >= first + 5000; });
    ASSERT_GT(expected.size(), 100);

    QuarvoComptaAccountingDocumentDataSet invoices(linkedFile());
    invoices.excludeInvoiceIdList = used;
    EXPECT_EQ(invoices.commandArguments().size(), 1);
    invoices.fill();
    EXPECT_EQ(setIdsOf(invoices), expected);
}

// An amount read as infinity, or beyond what an invoice holds, keeps its invoice out of the
// offered list; amounts within the bound are offered.
TEST_F(HostileFileTest, InvoicesWithAmountsARequestCannotCarryAreNotOffered)
{
    const qint64 customer = db.addCustomer().person("Mme", "Durand", "Anne").insert();
    const qint64 item = db.addItem().homeService(true).insert();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *what;
        double price;
        double quantity;
        double payment;
        bool offered;
    } cases[] = {
        {"plain", 50, 2, 0, true},
        {"a price of 1e309", infinity, 1, 0, false},
        {"a price of -1e309", -infinity, 1, 0, false},
        {"1.7e308 twice", 1.7e308, 2, 0, false},
        {"1.7e308 once", 1.7e308, 1, 0, false},
        {"a quantity of 1e309", 50, infinity, 0, false},
        {"a payment of 1e309", 50, 2, infinity, false},
        {"just over the bound with VAT", 833333334, 1, 0, false},
        {"within the bound", 800000000, 1, 0, true},
    };
    QList<qint64> expected;
    QList<std::pair<qint64, const char *>> invoices;
    for (const auto &c : cases) {
        const qint64 invoice = db.addInvoice().customer(customer).insert();
        db.addLine(invoice).item(item).price(c.price).quantity(c.quantity).vatRate(20).insert();
        if (c.payment != 0)
            db.addPayment(invoice, c.payment).insert();
        if (c.offered)
            expected.append(invoice);
        invoices.append({invoice, c.what});
    }
    // The text form of the accounting program: "1e309" read by SQLite as infinity.
    const qint64 textual = db.addInvoice().customer(customer).insert();
    const qint64 line = db.addLine(textual).item(item).price(50).quantity(2).vatRate(20).insert();
    db.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Price] = 1e309 WHERE [Id] = ?"),
               {line});
    connect();

    for (const auto &[form, name] : forms) {
        SCOPED_TRACE(name);
        const QList<qint64> offered = offeredIds(form);
        EXPECT_EQ(offered, expected);
        for (const auto &[invoice, what] : invoices)
            EXPECT_EQ(offered.contains(invoice), expected.contains(invoice)) << what;
    }
}

} // namespace
