#include "app/data/schema/database.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "tests/schema/OwnDatabaseFixture.h"

namespace {

using SchemaCreationTest = OwnDatabaseFixture;

QStringList split(const char *list)
{
    return QString::fromLatin1(list).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

struct ExpectedTable
{
    const char *name;
    const char *columns; // "Name TYPE" joined by ", "
    QStringList indexes; // "name(column)"
};

const char *const customerColumns =
    "Id INTEGER PRIMARY KEY, IdKey TEXT, IdFile INTEGER, IdCustomerQVO INTEGER, "
    "AddDate DATETIME, ModDate DATETIME, Deleted BOOLEAN, DeletedDate DATETIME, Tag TEXT, "
    "Civility TEXT, CivilityCode INTEGER, LastName TEXT, UseName TEXT, FirstName TEXT, "
    "DateOfBirth DATETIME, CountryCodeOfBirth TEXT, CountryOfBirth TEXT, "
    "DepartmentCodeOfBirth TEXT, DepartmentOfBirth TEXT, CityPostCodeOfBirth TEXT, "
    "CityCodeOfBirth TEXT, CityOfBirth TEXT, Phone TEXT, Email TEXT, AddressNo TEXT, "
    "AddressRepeatIndex TEXT, AddressRepeatIndexCode TEXT, AddressType TEXT, "
    "AddressTypeCode TEXT, Address TEXT, AddressComplement TEXT, AddressName TEXT, "
    "Country TEXT, CityCode TEXT, City TEXT, PostCode TEXT, CountryCode TEXT, "
    "BankHolder TEXT, BankBIC TEXT, BankIBAN TEXT, AtpIdClient TEXT, Comment TEXT";

// The tables as a new file must hold them after checkTable (before updateTable).
const ExpectedTable expectedTables[] = {
    {"DATABASE",
     "Id INTEGER PRIMARY KEY, IdKey TEXT, AddDate DATETIME, ModDate DATETIME",
     {"DATABASE_IdKey(IdKey)"}},
    {"COMBODATA",
     "Id INTEGER PRIMARY KEY, IdKey TEXT, IdFile INTEGER, AddDate DATETIME, ModDate DATETIME, "
     "Deleted BOOLEAN, DeletedDate DATETIME, Tag TEXT, Civility TEXT",
     {"COMBODATA_IdKey(IdKey)", "COMBODATA_IdFile(IdFile)", "COMBODATA_ModDate(ModDate)",
      "COMBODATA_Civility(Civility)"}},
    {"CUSTOMER", customerColumns, {"CUSTOMER_IdKey(IdKey)", "CUSTOMER_IdFile(IdFile)"}},
    {"PAYMENT_REQUEST",
     "Id INTEGER PRIMARY KEY, IdKey TEXT, IdFile INTEGER, IdCustomer INTEGER, "
     "IdInvoice INTEGER, AddDate DATETIME, ModDate DATETIME, Deleted BOOLEAN, "
     "DeletedDate DATETIME, Tag TEXT, RequestNumber INTEGER, RequestSend BOOLEAN, "
     "RequestSendDate DATETIME, AtpIdDemandePaiement TEXT, AtpIdClient TEXT, "
     "AtpIdTiersFacturation TEXT, CustomerDateOfBirth TEXT, InvoiceNo TEXT, "
     "InvoiceDate DATETIME, BeginDate DATETIME, EndDate DATETIME, AdvanceDate DATETIME, "
     "AdvanceAmount FLOAT, InvoiceAmountHT FLOAT, InvoiceAmountTTC FLOAT, "
     "CodeServiceType TEXT, CodeActivity TEXT, Quantity FLOAT, Unit TEXT, UnitTTC FLOAT, "
     "TotalTTC FLOAT, TotalHT FLOAT, TotalTVA FLOAT, Complement1 TEXT, Complement2 TEXT, "
     "StatusCode TEXT, StatusLabel TEXT, TransfertAmount FLOAT, TransfertDate DATETIME, "
     "RejectCode TEXT, RejectComment TEXT, Comment TEXT",
     {"PAYMENT_REQUEST_IdKey(IdKey)", "PAYMENT_REQUEST_IdCustomer(IdCustomer)",
      "PAYMENT_REQUEST_IdInvoice(IdInvoice)"}},
    {"PAYMENT_REQUEST_DETAIL",
     "Id INTEGER PRIMARY KEY, IdKey TEXT, IdFile INTEGER, IdRequest INTEGER, "
     "IdInvoiceDetail INTEGER, AddDate DATETIME, ModDate DATETIME, Deleted BOOLEAN, "
     "DeletedDate DATETIME, Tag TEXT, BeginDate DATETIME, EndDate DATETIME, "
     "CodeServiceType TEXT, CodeActivity TEXT, Quantity FLOAT, Unit TEXT, UnitTTC FLOAT, "
     "TotalTTC FLOAT, TotalHT FLOAT, TotalTVA FLOAT, Complement1 TEXT, Complement2 TEXT",
     {"PAYMENT_REQUEST_DETAIL_IdKey(IdKey)", "PAYMENT_REQUEST_DETAIL_IdRequest(IdRequest)"}},
};

} // namespace

TEST_F(SchemaCreationTest, aNewFileGetsTheFiveTablesWithTheirColumnsInOrderAndTheirIndexes)
{
    database::checkTable();

    int indexCount = 0;
    for (const ExpectedTable &table : expectedTables) {
        const QString name = QString::fromLatin1(table.name);
        SCOPED_TRACE(table.name);
        EXPECT_EQ(columnsOf(name), split(table.columns));
        EXPECT_EQ(indexesOf(name), table.indexes);
        EXPECT_TRUE(createTextOf(name).contains(QStringLiteral("AUTOINCREMENT")));
        indexCount += int(table.indexes.size());
    }
    EXPECT_EQ(indexCount, 12);
    EXPECT_EQ(columnsOf(QStringLiteral("PAYMENT_REQUEST_DETAIL")).size(), 22);
    EXPECT_EQ(sqlite::tableListAsync(),
              (QStringList{"COMBODATA", "CUSTOMER", "DATABASE", "PAYMENT_REQUEST",
                           "PAYMENT_REQUEST_DETAIL", "sqlite_sequence"}));

    const QList<RowMap> identity = db->query(QStringLiteral("SELECT * FROM [DATABASE]"));
    ASSERT_EQ(identity.size(), 1) << "the identity row is made with the table";
    EXPECT_EQ(identity.first().value(u"Id").toLongLong(), 1);
    EXPECT_EQ(identity.first().value(u"IdKey").toString().size(), 36);
}

// A file of an earlier release is completed, never rebuilt: the later columns come last and
// the rows already stored get NULL in them.
TEST_F(SchemaCreationTest, updateTableAddsTheLaterColumnsLastToTheStoredRows)
{
    database::checkTable();
    db->execute(QStringLiteral("INSERT INTO [CUSTOMER] ([LastName]) VALUES (?)"),
                {QStringLiteral("Martin")});
    db->execute(QStringLiteral("INSERT INTO [PAYMENT_REQUEST] ([InvoiceNo]) VALUES (?)"),
                {QStringLiteral("FA-1")});
    const QStringList requestColumns = columnsOf(QStringLiteral("PAYMENT_REQUEST"));

    database::updateTable();

    const QStringList customer =
        split(customerColumns) +
        QStringList{"AtpRegistrationDate DATETIME",    "AtpUnconfirmedRegistrationDate DATETIME",
                    "AtpAccountingWriteOwed DATETIME", "AtpAccountingCode TEXT",
                    "AtpAccountingName TEXT",          "AtpAccountingKey TEXT",
                    "AtpAccountingForeName TEXT",      "AtpAccountingCompanyName TEXT"};
    EXPECT_EQ(columnsOf(QStringLiteral("CUSTOMER")), customer);
    EXPECT_EQ(columnsOf(QStringLiteral("CUSTOMER")).size(), 50);
    const QStringList request =
        requestColumns + QStringList{"AtpUnconfirmedSendDate DATETIME",
                                     "AtpAccountingWriteOwed DATETIME", "AtpInvoiceKey TEXT"};
    EXPECT_EQ(columnsOf(QStringLiteral("PAYMENT_REQUEST")), request);
    for (const char *query :
         {"SELECT [AtpRegistrationDate], [AtpUnconfirmedRegistrationDate], "
          "[AtpAccountingWriteOwed] FROM [CUSTOMER]",
          "SELECT [AtpUnconfirmedSendDate], [AtpAccountingWriteOwed], [InvoiceNo] FROM "
          "[PAYMENT_REQUEST]"}) {
        SCOPED_TRACE(query);
        const QList<RowMap> rows = db->query(QString::fromLatin1(query));
        ASSERT_EQ(rows.size(), 1) << "the stored row is kept";
        EXPECT_TRUE(rows.first().valueAt(0).isNull()) << "existing rows get NULL";
    }
}

// The marks the application looks for again and again (owed accounting writes, registrations
// and sends URSSAF did not confirm) are found through an index of the marked rows, in a file
// of an earlier release too: finding them costs those rows, not the table.
TEST_F(SchemaCreationTest, theMarkedRowsAreFoundThroughAnIndex)
{
    database::checkTable();
    database::updateTable();
    const struct
    {
        const char *query;
        const char *index;
    } cases[] = {
        {"SELECT [Id] FROM [CUSTOMER] WHERE [AtpAccountingWriteOwed] IS NOT NULL "
         "ORDER BY [AtpAccountingWriteOwed], [Id]",
         "CUSTOMER_AtpAccountingWriteOwed"},
        {"SELECT [Id] FROM [CUSTOMER] WHERE [AtpUnconfirmedRegistrationDate] IS NOT NULL AND "
         "[IdCustomerQVO] >= 0",
         "CUSTOMER_AtpUnconfirmedRegistrationDate"},
        {"SELECT [Id] FROM [PAYMENT_REQUEST] WHERE [AtpAccountingWriteOwed] IS NOT NULL "
         "ORDER BY [AtpAccountingWriteOwed], [Id]",
         "PAYMENT_REQUEST_AtpAccountingWriteOwed"},
        {"SELECT [Id] FROM [PAYMENT_REQUEST] WHERE [AtpUnconfirmedSendDate] IS NOT NULL",
         "PAYMENT_REQUEST_AtpUnconfirmedSendDate"},
        // The requests an URSSAF answer names.
        {"SELECT [Id] FROM [PAYMENT_REQUEST] WHERE [AtpIdDemandePaiement] IN "
         "(SELECT value FROM json_each('[\"DP1\"]'))",
         "PAYMENT_REQUEST_AtpIdDemandePaiement"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        QStringList plan;
        for (const RowMap &step :
             db->query(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(c.query)))
            plan.append(step.value(u"detail").toString());
        EXPECT_TRUE(plan.join(u' ').contains(QString::fromLatin1(c.index)))
            << plan.join(u" | ").toStdString();
    }
}

TEST_F(SchemaCreationTest, runningCreationAndUpgradeAgainChangesNothing)
{
    database::checkTable();
    database::updateTable();
    const QStringList schema = schemaSnapshot();
    const QStringList content = contentSnapshot();

    for (int run = 0; run < 2; ++run) {
        database::checkTable();
        database::updateTable();
    }
    reopen();
    database::checkTable();
    database::updateTable();

    EXPECT_EQ(schemaSnapshot(), schema);
    EXPECT_EQ(contentSnapshot(), content) << "no second identity row";
}

TEST_F(SchemaCreationTest, aFileMissingOnlyOneTableGetsThatTableAlone)
{
    database::checkTable();
    database::updateTable();
    db->execute(QStringLiteral("INSERT INTO [CUSTOMER] ([LastName]) VALUES (?)"),
                {QStringLiteral("Martin")});
    db->execute(QStringLiteral("DROP TABLE [PAYMENT_REQUEST]"));
    const QStringList schemaWithout = schemaSnapshot();
    const QStringList content = contentSnapshot();
    EXPECT_FALSE(database::exist());

    database::checkTable();
    database::updateTable();

    EXPECT_TRUE(database::exist());
    QStringList added = schemaSnapshot();
    for (const QString &entry : schemaWithout)
        EXPECT_TRUE(added.removeOne(entry)) << "changed: " << entry.toStdString();
    EXPECT_EQ(added.size(), 7)
        << "the table, its three indexes, those of its two marks and of its URSSAF identifier";
    for (const QString &entry : added)
        EXPECT_TRUE(entry.contains(QStringLiteral("PAYMENT_REQUEST"))) << entry.toStdString();
    const QStringList marks{"PAYMENT_REQUEST_AtpUnconfirmedSendDate(AtpUnconfirmedSendDate)",
                            "PAYMENT_REQUEST_AtpAccountingWriteOwed(AtpAccountingWriteOwed)",
                            "PAYMENT_REQUEST_AtpIdDemandePaiement(AtpIdDemandePaiement)"};
    EXPECT_EQ(indexesOf(QStringLiteral("PAYMENT_REQUEST")), expectedTables[3].indexes + marks);
    EXPECT_EQ(contentSnapshot(), content);
}

TEST_F(SchemaCreationTest, namesThatDifferOnlyInCaseCountAsPresent)
{
    db->executeScript(QStringLiteral(
        "CREATE TABLE [database] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, [IdKey] TEXT);"
        "CREATE TABLE [ComboData] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TABLE [customer] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, "
        "[atpregistrationdate] DATETIME, [ATPUNCONFIRMEDREGISTRATIONDATE] DATETIME, "
        "[atpaccountingwriteowed] DATETIME, [ATPACCOUNTINGCODE] TEXT, [atpAccountingName] TEXT, "
        "[atpaccountingKEY] TEXT, [ATPACCOUNTINGFORENAME] TEXT, [atpaccountingcompanyname] TEXT);"
        "CREATE TABLE [payment_request] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT, "
        "[atpIdDemandePaiement] TEXT, [atpUnconfirmedSendDate] DATETIME, "
        "[AtpAccountingWRITEOwed] DATETIME, [ATPINVOICEKEY] TEXT);"
        "CREATE TABLE [Payment_Request_Detail] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT);"));
    const QStringList schema = schemaSnapshot();

    EXPECT_TRUE(database::exist());
    database::checkTable();
    database::updateTable();

    // No table nor column made again: only the indexes of the marks and of the URSSAF
    // identifier are added.
    QStringList added = schemaSnapshot();
    for (const QString &entry : schema)
        EXPECT_TRUE(added.removeOne(entry)) << "changed: " << entry.toStdString();
    EXPECT_EQ(added.size(), 5) << added.join(u" | ").toStdString();
    for (const QString &entry : added)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("index ")) &&
                    (entry.contains(u"IS NOT NULL") || entry.contains(u"AtpIdDemandePaiement")))
            << entry.toStdString();
    EXPECT_EQ(rowCount(QStringLiteral("database")), 0)
        << "the identity row comes with a new table only";
}

TEST_F(SchemaCreationTest, aFailingTableLeavesTheTablesBeforeItAndNothingOfItself)
{
    // An index of another table already holds a name the schema needs for CUSTOMER.
    db->executeScript(QStringLiteral("CREATE TABLE [OTHER] ([x]);"
                                     "CREATE INDEX [CUSTOMER_IdFile] ON [OTHER] ([x]);"));

    EXPECT_THROW(database::checkTable(), SqlError);

    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("DATABASE")));
    EXPECT_TRUE(sqlite::tableExistAsync(QStringLiteral("COMBODATA")));
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1);
    EXPECT_FALSE(sqlite::tableExistAsync(QStringLiteral("CUSTOMER")))
        << "a table is never left without its indexes";
    EXPECT_FALSE(sqlite::tableExistAsync(QStringLiteral("PAYMENT_REQUEST")));
    EXPECT_FALSE(db->inTransaction());

    db->execute(QStringLiteral("DROP INDEX [CUSTOMER_IdFile]"));
    database::checkTable();
    EXPECT_EQ(indexesOf(QStringLiteral("CUSTOMER")), expectedTables[2].indexes);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1);
}

TEST_F(SchemaCreationTest, updateTableWithoutCustomerTableFailsToItsCaller)
{
    EXPECT_THROW(database::updateTable(), SqlError);
}

TEST_F(SchemaCreationTest, existNeedsBothCustomerAndPaymentRequest)
{
    EXPECT_FALSE(database::exist());
    db->execute(QStringLiteral("CREATE TABLE [CUSTOMER] ([Id] INTEGER)"));
    EXPECT_FALSE(database::exist());
    db->execute(QStringLiteral("CREATE TABLE [PAYMENT_REQUEST] ([Id] INTEGER)"));
    EXPECT_TRUE(database::exist());
}
