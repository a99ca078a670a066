/*
 * Gives each customer test a database file of its own and puts it behind the global
 * sqlite::database, so that the code under test and the fixture work on the same rows. SetUp()
 * opens the connection and then creates the tables; TearDown() lets go of both references to it
 * before the temporary folder is removed with the fixture. Tests write through CustomerUtils but
 * read back with plain SQL on db, which shows the table as it is, even while a test has pointed
 * the global elsewhere.
 */
#include "tests/customer/CustomerFixture.h"

#include "app/data/customer/CustomerUtils.h"
#include "app/data/schema/database.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"

void CustomerFixture::SetUp()
{
    // A failed ASSERT leaves SetUp() at once, and GoogleTest then does not run the test body, so
    // no database is opened without a folder.
    ASSERT_TRUE(dir.isValid());
    db = SqliteConnection::open(dir.filePath(QStringLiteral("quarvo_desk.db")));
    // Must come before the two table calls, which are given no connection.
    sqlite::database = db;
    database::checkTable();
    database::updateTable();
    globalVar::userfileId = -1;
}

void CustomerFixture::TearDown()
{
    globalVar::userfileId = -1;
    sqlite::database.reset();
    db.reset();
}

QDateTime CustomerFixture::at(int year, int month, int day, int hour, int minute, int second,
                              int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

CustomerModel CustomerFixture::sample()
{
    // Other tests rely on these numbers: Id 7, IdFile 2 and IdCustomerQVO 5 match the link tables
    // of the backup tests. Members not named here, such as Country, AddressName and AtpIdClient,
    // keep the defaults of CustomerModel, and the expected JSON texts contain those defaults too.
    return CustomerModel{
        .Id = 7,
        .IdKey = QStringLiteral("6f1c2a80-dac1-11ee-8000-0242ac120002"),
        .IdFile = 2,
        .IdCustomerQVO = 5,
        .AddDate = at(2024, 5, 17, 9, 30),
        .ModDate = at(2024, 5, 18, 10, 0, 0, 250),
        .Civility = QStringLiteral("Madame"),
        .CivilityCode = 2,
        .LastName = QStringLiteral("Lefèvre"),
        .UseName = QStringLiteral("L'Hôte"),
        .FirstName = QStringLiteral("Zoé \"Zaza\""),
        .DateOfBirth = at(1985, 3, 2),
        .DepartmentCodeOfBirth = QStringLiteral("69"),
        .DepartmentOfBirth = QStringLiteral("Rhône"),
        .CityPostCodeOfBirth = QStringLiteral("69001"),
        .CityCodeOfBirth = QStringLiteral("69381"),
        .CityOfBirth = QStringLiteral("Lyon 1er Arrondissement"),
        .Phone = QStringLiteral("0612345678"),
        .Email = QStringLiteral("zoe@example.fr"),
        .AddressNo = QStringLiteral("12"),
        .AddressRepeatIndex = QStringLiteral("B"),
        .AddressRepeatIndexCode = QStringLiteral("B"),
        .AddressType = QStringLiteral("RUE"),
        .AddressTypeCode = QStringLiteral("R"),
        .Address = QStringLiteral("des Lilas"),
        .AddressComplement = QStringLiteral("Bât. \"C\""),
        .CityCode = QStringLiteral("75111"),
        .City = QStringLiteral("Paris 11e"),
        .PostCode = QStringLiteral("75011"),
        .BankHolder = QStringLiteral("Zoé Lefèvre"),
        .BankBIC = QStringLiteral("BNPAFRPPXXX"),
        .BankIBAN = QStringLiteral("FR7630006000011234567890189"),
        .Comment = QStringLiteral("porte\\code 1234"),
    };
}

qint64 CustomerFixture::store(const CustomerModel &model)
{
    return CustomerUtils::insertAsync(model);
}

RowMap CustomerFixture::storedRow(qint64 id)
{
    const QList<RowMap> rows =
        db->query(QStringLiteral("SELECT * FROM [CUSTOMER] WHERE [Id] = ?"), {id});
    return rows.isEmpty() ? RowMap() : rows.first();
}

qint64 CustomerFixture::customerCount()
{
    // COUNT(*) gives one row even for an empty table, so first() has something to return.
    return db->query(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]"))
        .first()
        .value(u"n")
        .toLongLong();
}
