// The backup writes its own tables straight from their rows: every stored value, however odd,
// is written as the row's model writes it (the data set's own JSON export is the reference).

#include "app/data/backup/BackupControler.h"
#include "app/data/backup/BackupIdentities.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/backup/BackupSnapshot.h"
#include "common/core/backup/BackupTableText.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/backup/BackupFixture.h"
#include "tests/backup/BackupScenario.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>

#include <limits>
#include <string>

namespace {

// A copy of row `id` of `table` with one column set to an SQL expression.
struct OddRow
{
    const char *table;
    const char *column;
    const char *value;
};

const OddRow oddRows[] = {
    // Texts: escapes, a character outside the basic plane, bytes that are not UTF-8, a byte
    // order mark, a number and a NULL where a text is due.
    {"CUSTOMER", "LastName", R"('tab	"q" \ ' || char(1) || char(10) || ' 𝄞 é')"},
    {"CUSTOMER", "FirstName", "CAST(X'4162FF' AS TEXT)"},
    {"CUSTOMER", "FirstName", "CAST(X'EFBBBF41' AS TEXT)"},
    {"CUSTOMER", "Phone", "612345678"},
    {"CUSTOMER", "Email", "NULL"},
    // Integers and booleans stored as texts, reals and NULL.
    {"CUSTOMER", "CivilityCode", "'3'"},
    {"CUSTOMER", "CivilityCode", "2.7"},
    {"CUSTOMER", "CivilityCode", "NULL"},
    {"CUSTOMER", "Deleted", "'true'"},
    {"CUSTOMER", "Deleted", "2"},
    {"CUSTOMER", "Deleted", "NULL"},
    // Dates: in the hour skipped and the hour repeated by the change of time, other forms,
    // a day that does not exist, a missing one.
    {"CUSTOMER", "AddDate", "'2024-03-31 02:30:00.000'"},
    {"CUSTOMER", "AddDate", "'2024-10-27 02:30:00.000'"},
    {"CUSTOMER", "DeletedDate", "'2024-05-17T09:30:00'"},
    {"CUSTOMER", "DateOfBirth", "'17/05/2024'"},
    {"CUSTOMER", "DateOfBirth", "'2024-02-30 00:00:00.000'"},
    {"CUSTOMER", "ModDate", "NULL"},
    // Links: by text, to no row, none.
    {"CUSTOMER", "IdCustomerQVO", "'1'"},
    {"CUSTOMER", "IdCustomerQVO", "999"},
    {"CUSTOMER", "IdFile", "NULL"},
    {"PAYMENT_REQUEST", "InvoiceAmountTTC", "'12,5'"},
    {"PAYMENT_REQUEST", "InvoiceAmountTTC", "3"},
    {"PAYMENT_REQUEST", "InvoiceAmountTTC", "NULL"},
    {"PAYMENT_REQUEST", "RequestSend", "0"},
    {"PAYMENT_REQUEST", "RequestSend", "NULL"},
    {"PAYMENT_REQUEST", "IdCustomer", "99999"},
    {"PAYMENT_REQUEST", "IdInvoice", "NULL"},
    {"PAYMENT_REQUEST", "AtpIdDemandePaiement", "42"},
    {"PAYMENT_REQUEST", "RequestSendDate", "NULL"},
    {"PAYMENT_REQUEST", "Comment", "'ligne 1' || char(13) || char(10) || 'ligne 2'"},
    {"PAYMENT_REQUEST_DETAIL", "Quantity", "'2.5'"},
    {"PAYMENT_REQUEST_DETAIL", "Quantity", "NULL"},
    {"PAYMENT_REQUEST_DETAIL", "Quantity", "1e300"},
    {"PAYMENT_REQUEST_DETAIL", "IdRequest", "424242"},
    {"PAYMENT_REQUEST_DETAIL", "Unit", "NULL"},
    {"PAYMENT_REQUEST_DETAIL", "BeginDate", "''"},
};

const sqlDataSetOptions wholeTable{.defaultFilters = false, .orderBy = false, .tableOnly = true};

class BackupRowTextTest : public BackupTest
{
protected:
    BackupRowTextTest() { started = QDateTime::currentDateTime().addMSecs(-1); }

    void addOddRows()
    {
        for (const OddRow &odd : oddRows) {
            const QString table = QString::fromLatin1(odd.table);
            const qint64 model = table == u"CUSTOMER" ? scenario.customerLinked : scenario.request;
            const qint64 from = table == u"PAYMENT_REQUEST_DETAIL"
                                    ? scalar(QStringLiteral("SELECT MIN([Id]) FROM "
                                                            "[PAYMENT_REQUEST_DETAIL]"))
                                          .toLongLong()
                                    : model;
            exec(QStringLiteral("CREATE TEMP TABLE [odd] AS SELECT * FROM [%1] WHERE [Id] = ?")
                     .arg(table),
                 {from});
            exec(QStringLiteral("UPDATE [odd] SET [Id] = NULL, [IdKey] = 'odd-' || ?, [%1] = %2")
                     .arg(QString::fromLatin1(odd.column), QString::fromUtf8(odd.value)),
                 {QString::fromLatin1(odd.column)});
            exec(QStringLiteral("INSERT INTO [%1] SELECT * FROM [odd]").arg(table));
            exec(QStringLiteral("DROP TABLE [odd]"));
        }
    }

    // Each date written during the test (a missing date reads as the time of the read; the
    // relinking stamps the rows it realigns) replaced by "<now>".
    QString withNowDates(const QString &text) const
    {
        static const QRegularExpression dates(
            QStringLiteral(R"re("(?<date>\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})")re"));
        return BackupTest::withNowDates(text, dates, started);
    }

    // The member `name` of a backup text: from its name to its closing bracket.
    static QString member(const QString &text, const QString &name, const QString &next)
    {
        const qsizetype from = text.indexOf(u'"' + name + QStringLiteral("\": ["));
        const qsizetype to = text.indexOf(QStringLiteral(", \n\"") + next + u'"');
        return from < 0 || to < 0 ? QString() : text.mid(from, to - from);
    }

    // A backup from the controller's entry into `path`.
    bool backedUp(const QString &path)
    {
        auto controler = std::make_shared<BackupControler>();
        controler->fileDialogs = &dialogs;
        controler->appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
        controler->appAlias = QStringLiteral("quarvo_desk");
        dialogs.choices = {path};
        return QCoro::waitFor(controler->backup(
            BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate()), {}));
    }

    // Expects each own member of the backup at `path` as its data set writes it through its
    // model, row by row with the same links; returns the customers it holds.
    qsizetype membersAsTheirModelsWriteThem(const QString &path)
    {
        const QString text = withNowDates(QString::fromUtf8(fileBytes(path)));
        const std::shared_ptr<SqliteConnection> file = AccountingFileLink::open(accountingPath);
        linkPrimaryKeyGuidList userFiles;
        userFiles.load(QStringLiteral("USERFILE"), file.get());
        // The accounting identities of the customers and requests as stored after the backup.
        const BackupIdentities identities =
            BackupIdentities::of(BackupIdentities::readCustomers(sqlite::connection()),
                                 BackupIdentities::readRequests(sqlite::connection()),
                                 BackupAccountingIdentities::read(file), false);
        CustomerDataSet customers(wholeTable);
        customers.userfileKeys = userFiles;
        customers.accountingKeysOfCustomers = identities.customerAccountingKeys;
        customers.fill({.createKeyGuidList = true});
        PaymentRequestDataSet requests(wholeTable);
        requests.idFileGuids = userFiles;
        requests.idCustomerGuids = customers.keyGuidList;
        requests.idInvoiceGuids = identities.requestInvoiceKeys;
        requests.fill({.createKeyGuidList = true});
        PaymentRequestDetailDataSet lines(-1, wholeTable);
        lines.idFileGuids = userFiles;
        lines.idRequestGuids = requests.keyGuidList;
        lines.idInvoiceDetailGuids.load(QStringLiteral("BOOKDOCUMENTDETAIL"), file.get());
        lines.fill({});

        EXPECT_EQ(member(text, QStringLiteral("customer"), QStringLiteral("paymentrequest")),
                  withNowDates(customers.toJson().text));
        EXPECT_EQ(
            member(text, QStringLiteral("paymentrequest"), QStringLiteral("paymentrequestdetail")),
            withNowDates(requests.toJson().text));
        EXPECT_EQ(member(text, QStringLiteral("paymentrequestdetail"), QStringLiteral("database")),
                  withNowDates(lines.toJson().text));
        return customers.length();
    }

    // The scenario's accounting file linked and its own rows written.
    void writeScenario()
    {
        scenario.writeAccounting(*accounting);
        openAccounting();
        scenario.writeOwn();
    }

    // Dates read and written in a zone that changes its time.
    const ScopedTimeZone paris{ScopedTimeZone::paris};
    BackupScenario scenario;
    QDateTime started;
    FakeFileDialogService dialogs;
};

} // namespace

TEST_F(BackupRowTextTest, everyOddStoredValueIsWrittenAsTheRowsModelWritesIt)
{
    writeScenario();
    addOddRows();
    const QString path = current.filePath(QStringLiteral("odd.json"));

    ASSERT_TRUE(backedUp(path));
    EXPECT_EQ(membersAsTheirModelsWriteThem(path), 2 + 20);
}

// A large table is read by several workers, each a range of its ids: the rows come out in
// the table's order, none twice or missing across a gap of ids, and the rows the workers
// leave to the models at the very ends of their ranges are written at their places.
TEST_F(BackupRowTextTest, aLargeTableReadInRangesKeepsItsOrderAndItsOddRowsInPlace)
{
    writeScenario();
    exec(QStringLiteral("CREATE TEMP TABLE [many] AS SELECT * FROM [PAYMENT_REQUEST_DETAIL] "
                        "WHERE [Id] = (SELECT MIN([Id]) FROM [PAYMENT_REQUEST_DETAIL])"));
    exec(QStringLiteral("UPDATE [many] SET [Id] = NULL, [IdKey] = 'many'"));
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
        "INSERT INTO [PAYMENT_REQUEST_DETAIL] SELECT [many].* FROM [many], n"));
    exec(QStringLiteral("DROP TABLE [many]"));
    exec(QStringLiteral("UPDATE [PAYMENT_REQUEST_DETAIL] SET [IdKey] = 'many-' || [Id] "
                        "WHERE [IdKey] = 'many'"));
    exec(QStringLiteral("DELETE FROM [PAYMENT_REQUEST_DETAIL] WHERE [Id] BETWEEN 1000 AND 2499"));
    const qint64 first =
        scalar(QStringLiteral("SELECT MIN([Id]) FROM [PAYMENT_REQUEST_DETAIL]")).toLongLong();
    const qint64 last =
        scalar(QStringLiteral("SELECT MAX([Id]) FROM [PAYMENT_REQUEST_DETAIL]")).toLongLong();
    // Cut as the backup cuts it on this machine.
    const std::vector<BackupTableText::Range> ranges =
        BackupTableText::ranges(first, last, count(QStringLiteral("PAYMENT_REQUEST_DETAIL")),
                                BackupSnapshot::workers().maxThreadCount());
    ASSERT_GT(ranges.size(), 2u) << "the table is read in several ranges";
    QVariantList odd{first, last};
    for (std::size_t index = 0; index + 1 < ranges.size(); ++index)
        odd << ranges[index].last << ranges[index].last + 1;
    for (const QVariant &id : odd)
        exec(QStringLiteral("UPDATE [PAYMENT_REQUEST_DETAIL] SET [Unit] = CAST(X'4162FF' AS "
                            "TEXT) WHERE [Id] = ?"),
             {id});
    const QString path = current.filePath(QStringLiteral("ranges.json"));

    ASSERT_TRUE(backedUp(path));
    membersAsTheirModelsWriteThem(path);
    EXPECT_EQ(QString::fromUtf8(fileBytes(path)).count(QStringLiteral("\"IdKey\":\"many-")), 4500);
}

// The ranges a table is read in cover every id of the 64-bit integers once, in order, whatever
// its ids and however many workers read them.
TEST(BackupTableTextRanges, coverEveryIdOnceInOrder)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 first;
        qint64 last;
        qsizetype rows;
        // How many ranges, for 1, 8 and 32 workers.
        std::size_t ranges[3];
    } cases[] = {
        {0, 0, 0, {1, 1, 1}},                    // an empty table
        {5, 5, 1, {1, 1, 1}},                    // one row
        {1, 30000, 30000, {8, 8, 15}},           // the ids of a table of its own
        {1, 3, 100000, {1, 1, 1}},               // fewer ids than ranges
        {lowest, highest, 100000, {8, 8, 32}},   // the widest ids
        {lowest, lowest + 1, 5000, {1, 1, 1}},   // the lowest ids
        {highest - 1, highest, 5000, {1, 1, 1}}, // the highest ids
        {-1000000, 1000000, 5000, {3, 3, 3}},    // negative ids
        {1, 1000000000000, 20000, {8, 8, 10}},   // scattered ids
    };
    const int workers[] = {1, 8, 32};
    for (const auto &test : cases) {
        for (std::size_t index = 0; index < std::size(workers); ++index) {
            SCOPED_TRACE(std::to_string(test.first) + ".." + std::to_string(test.last) + ", " +
                         std::to_string(workers[index]) + " workers");
            const std::vector<BackupTableText::Range> made =
                BackupTableText::ranges(test.first, test.last, test.rows, workers[index]);
            ASSERT_EQ(made.size(), test.ranges[index]);
            EXPECT_EQ(made.front().first, lowest);
            EXPECT_EQ(made.back().last, highest);
            for (std::size_t range = 0; range < made.size(); ++range) {
                EXPECT_LE(made[range].first, made[range].last);
                if (range > 0) {
                    EXPECT_EQ(made[range].first, made[range - 1].last + 1);
                }
            }
        }
    }
}
