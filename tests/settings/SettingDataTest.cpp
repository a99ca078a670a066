// Settings records over a real main database and preference store.

#include "app/data/settings/SettingData.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"
#include "common/core/storage/pathUtils.h"
#include "tests/settings/OwnDataFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Checks that settings records survive a trip through the attribute store and the preference
// store, and that a refused read or write leaves no trace. GoogleTest builds a new fixture for
// each test, so the OwnDataFolder member gives each one an empty database and a user file id of
// -1, and puts the globals it set back afterwards. A test typically changes a record with edit(),
// saves or loads it, then judges the result twice: equal() compares records in memory,
// storedValues() shows the rows really written.
class SettingDataTest : public ::testing::Test
{
protected:
    static QString databaseFile()
    {
        // The name is the one OwnDataFolder gives to databaseInitialise(), so a test can replace
        // the open connection and still reach the same data.
        return pathUtils::dbSqlitePath() + QDir::separator() + DatabaseFile::fileName();
    }

    // The values of the attribute store as "class.attribute[idFile]=value", in a fixed order.
    static QStringList storedValues()
    {
        QStringList values;
        // Values are kept in one table per type. UNION ALL, unlike UNION, keeps repeated rows, so
        // a value stored twice would show twice. The outer ORDER BY is what lets callers compare
        // whole lists, since SQL promises no order without it.
        const QList<RowMap> rows = sqlite::connection().query(QStringLiteral(
            "SELECT c.Name AS class, a.Name AS attribute, v.IdFile, v.Value FROM ("
            "SELECT IdClass, IdAttribute, IdFile, Value FROM OBJECT_VAL_BOOLEAN UNION ALL "
            "SELECT IdClass, IdAttribute, IdFile, Value FROM OBJECT_VAL_INTEGER UNION ALL "
            "SELECT IdClass, IdAttribute, IdFile, Value FROM OBJECT_VAL_STRING) v "
            "JOIN OBJECT_CLASS c ON c.Id = v.IdClass JOIN OBJECT_ATTRIBUTE a ON a.Id = "
            "v.IdAttribute "
            "ORDER BY c.Name, a.Name, v.IdFile"));
        for (const RowMap &row : rows)
            values.append(row.value(u"class").toString() + u'.' +
                          row.value(u"attribute").toString() + u'[' +
                          row.value(u"IdFile").toString() + QStringLiteral("]=") +
                          row.value(u"Value").toString());
        return values;
    }

    // Covers the fields edit() changes, plus the database path. The company name and the
    // credentials are not compared, so a test that depends on them has to check them itself.
    static bool equal(const SettingData &a, const SettingData &b)
    {
        return a.database.dbPath == b.database.dbPath && a.company.numsiren == b.company.numsiren &&
               a.company.numsiret == b.company.numsiret && a.company.numnova == b.company.numnova &&
               a.company.usenova == b.company.usenova && a.customer.showAll == b.customer.showAll &&
               a.userInterface.datepickercalendartype == b.userInterface.datepickercalendartype &&
               a.userInterface.useLastdatepickercalendartype ==
                   b.userInterface.useLastdatepickercalendartype &&
               a.userInterface.canenterkeyboarddate == b.userInterface.canenterkeyboarddate &&
               a.searchRequest.showunvalidperioddatemsg == b.searchRequest.showunvalidperioddatemsg;
    }

    // A record with every field away from its default.
    static void edit(SettingData &settings)
    {
        settings.company.numsiren = QStringLiteral("123456789");
        settings.company.numsiret = QStringLiteral("00012");
        settings.company.numnova = QStringLiteral("SAP123456789");
        settings.company.usenova = false;
        settings.customer.showAll = false;
        settings.userInterface.datepickercalendartype = YearPeriods::quarter;
        settings.userInterface.useLastdatepickercalendartype = true;
        settings.userInterface.canenterkeyboarddate = false;
        settings.searchRequest.showunvalidperioddatemsg = false;
    }

    OwnDataFolder folder;
};

TEST_F(SettingDataTest, LoadOnANewDatabaseGivesAndStoresTheDefaults)
{
    // Edited first, so that load() has to overwrite each compared setting: one it left alone would
    // keep its edited value and fail the comparison with a new record.
    SettingData settings;
    edit(settings);

    settings.load();

    EXPECT_TRUE(equal(settings, SettingData()));
    // The -1 is the current user file id set by OwnDataFolder. Booleans are stored as 0 or 1 and
    // the period as its index, 2 being semester. With no company numbers to judge, the credentials
    // are recorded but not confirmed.
    EXPECT_EQ(storedValues(), QStringList({
                                  "company.companyname[-1]=",
                                  "company.numnova[-1]=",
                                  "company.numsiren[-1]=",
                                  "company.numsiret[-1]=",
                                  "company.usenova[-1]=1",
                                  "customer.showAll[-1]=1",
                                  "searchrequest.showunvalidperioddatemsg[-1]=1",
                                  "urssafcredentials.clientiddigest[-1]=",
                                  "urssafcredentials.companyname[-1]=",
                                  "urssafcredentials.confirmed[-1]=0",
                                  "urssafcredentials.numnova[-1]=",
                                  "urssafcredentials.numsiren[-1]=",
                                  "urssafcredentials.numsiret[-1]=",
                                  "urssafcredentials.recorded[-1]=1",
                                  "userinterface.canenterkeyboarddate[-1]=1",
                                  "userinterface.datepickercalendartype[-1]=2",
                                  "userinterface.useLastdatepickercalendartype[-1]=0",
                              }));
    // The second load finds the 17 rows listed above and must add none.
    settings.load();
    EXPECT_EQ(storedValues().size(), 17);
}

TEST_F(SettingDataTest, EditedCopySavedAndReloadedIsEqual)
{
    // The assignment that follows copies the record, not the pointer, so editing temp leaves data
    // as it was loaded.
    setting::data->load();
    *setting::temp = *setting::data;
    edit(*setting::temp);
    const SettingData before = *setting::data;

    ASSERT_TRUE(setting::temp->save());

    // A record made before the save keeps its values until it is loaded again.
    EXPECT_TRUE(equal(*setting::data, before));
    // From here both pointers share one record, as they would after an accepted edit.
    setting::data = setting::temp;
    SettingData reloaded;
    reloaded.load();
    EXPECT_TRUE(equal(reloaded, *setting::temp));
    // Guards the check above: it would prove little if the edited record equalled the one before
    // it.
    EXPECT_FALSE(equal(reloaded, before));

    // These globals outlive the fixture. Two separate new records keep the edited values, and the
    // sharing, from reaching the next test.
    setting::data = std::make_shared<SettingData>();
    setting::temp = std::make_shared<SettingData>();
}

TEST_F(SettingDataTest, UserInterfaceAndSearchFollowTheCurrentUserFile)
{
    globalVar::userfileId = 1;
    SettingData first;
    first.load();
    edit(first);
    ASSERT_TRUE(first.save());

    // No rows exist yet for user file 2. The company and customer values must still be those saved
    // under file 1, while the interface and search values fall back to their defaults, such as
    // semester instead of the edited quarter.
    globalVar::userfileId = 2;
    SettingData second;
    second.load();

    EXPECT_EQ(second.company.numnova, first.company.numnova);
    EXPECT_EQ(second.customer.showAll, first.customer.showAll);
    EXPECT_EQ(second.userInterface.datepickercalendartype, YearPeriods::semester);
    EXPECT_TRUE(second.userInterface.canenterkeyboarddate);
    EXPECT_TRUE(second.searchRequest.showunvalidperioddatemsg);

    // Loading for file 2 stored defaults of its own. Going back to file 1 shows that they did not
    // replace its edited values.
    globalVar::userfileId = 1;
    second.load();
    EXPECT_TRUE(equal(second, first));
}

TEST_F(SettingDataTest, StoredPeriodIndexOutOfRangeReadsAsSemester)
{
    struct Case
    {
        qint64 stored;
        YearPeriods expected;
    };
    // Indexes 0, 1 and 3 name a period of their own. 7 lies above the range and -1 below it, so
    // both bounds are tried.
    const Case cases[] = {{0, YearPeriods::month},
                          {1, YearPeriods::quarter},
                          {3, YearPeriods::year},
                          {7, YearPeriods::semester},
                          {-1, YearPeriods::semester}};
    for (const Case &c : cases) {
        // Written straight to the store, because a record can't be given a period whose index is 7
        // through the named values. Each pass overwrites the same value, under the file id that
        // load(-1) reads.
        ASSERT_TRUE(dbObject::setIntValue("userinterface", "datepickercalendartype", c.stored, -1));
        settingUserInterfaceData userInterface;
        userInterface.load(-1);
        EXPECT_EQ(userInterface.datepickercalendartype, c.expected) << c.stored;
    }
}

TEST_F(SettingDataTest, DatabasePathComesFromThePreferenceStore)
{
    const QString key = fileUtils::platformPrefix() + QStringLiteral("quarvo_compta_database_path");
    EXPECT_EQ(SettingQuarvoComptaData::preferenceKey(), key);
    SettingData settings;
    // With nothing stored under the key, load() must clear this path rather than keep it.
    settings.database.dbPath = QStringLiteral("stale");
    settings.load();
    EXPECT_EQ(settings.database.dbPath, QString());

    ASSERT_TRUE(PreferenceStore::shared().setString(key, QStringLiteral("C:\\Compta\\data.db")));
    settings.load();
    EXPECT_EQ(settings.database.dbPath, QStringLiteral("C:\\Compta\\data.db"));
}

TEST_F(SettingDataTest, FailedSaveIsReportedAndChangesNothing)
{
    SettingData settings;
    // Stores the default rows first, so that the later save updates existing rows, which is what
    // the trigger watches.
    settings.load();
    edit(settings);
    const QStringList stored = storedValues();

    // A write refused half-way: the values written before it are undone.
    sqlite::connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON OBJECT_VAL_BOOLEAN WHEN NEW.Value = 0 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // In SQLite, RAISE(ABORT) undoes only the statement that fired the trigger. Unchanged rows
    // therefore mean that save() itself took back what it had written earlier.
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(storedValues(), stored);
    // A section saved alone must keep the same promise; the edited usenova is false, which the
    // trigger refuses.
    EXPECT_FALSE(settings.company.save(-1));
    EXPECT_EQ(storedValues(), stored);
    // The trigger is part of the database file, so left in place it would also refuse the last
    // save, made after reopening.
    sqlite::connection().execute(QStringLiteral("DROP TRIGGER refuse"));

    // A read-only database file.
    sqlite::database = SqliteConnection::open(databaseFile(), {.readOnly = true});
    EXPECT_FALSE(settings.save());
    EXPECT_FALSE(settings.searchRequest.save(-1));
    EXPECT_EQ(storedValues(), stored);
    // Loading works without write access here because every default is already stored. It gives
    // the defaults, since none of the edits got through.
    SettingData readOnly;
    readOnly.load();
    EXPECT_TRUE(equal(readOnly, SettingData()));

    // No database open.
    sqlite::database.reset();
    EXPECT_FALSE(settings.save());
    EXPECT_FALSE(settings.customer.save(-1));
    // Saving reports failure through its result, but loading throws, so a caller can't take unread
    // settings for stored ones.
    EXPECT_THROW(readOnly.load(), SqlError);

    sqlite::database = SqliteConnection::open(databaseFile());
    EXPECT_EQ(storedValues(), stored);
    // The same record saves once the file is writable, so the failures came from the store and not
    // from the values.
    EXPECT_TRUE(settings.save());
}

// The provider the URSSAF credentials serve. A store of an earlier release (no such record) is
// judged once by the numbers it holds: a NOVA number or a SIREN whole (that release sent
// requests with a NOVA number alone), the credentials served them; otherwise they serve no
// numbers until the user confirms them. Numbers are compared as digits.
TEST_F(SettingDataTest, CredentialsServeTheNumbersTheyWereConfirmedFor)
{
    // "SAP 111 111 111" counts as nine digits once letters and spaces are dropped, and passes.
    // "12345678" has only eight and fails, unless a whole SIREN stands beside it.
    const struct
    {
        const char *nova;
        const char *siren;
        bool confirmed;
    } earlierStores[] = {
        {"SAP 111 111 111", "111 111 111", true},
        {"111111111", "", true},
        {"", "111 111 111", true},
        {"", "", false},
        {"12345678", "", false},
        {"12345678", "111 111 111", true},
    };
    for (const auto &c : earlierStores) {
        SCOPED_TRACE(std::string(c.nova) + " / " + c.siren);
        // Removing the boolean rows takes away the recorded mark, so the next load judges the
        // store again. The text rows of the previous pass stay.
        sqlite::connection().execute(QStringLiteral(
            "DELETE FROM OBJECT_VAL_BOOLEAN WHERE IdClass IN (SELECT Id FROM OBJECT_CLASS WHERE "
            "Name = 'urssafcredentials')"));
        SettingCompanyData earlier;
        earlier.numnova = QString::fromUtf8(c.nova);
        earlier.numsiren = QString::fromUtf8(c.siren);
        ASSERT_TRUE(earlier.save(-1));

        SettingData settings;
        settings.load();
        EXPECT_TRUE(settings.credentials.recorded);
        EXPECT_EQ(settings.credentials.confirmed, c.confirmed);
        EXPECT_EQ(settings.credentials.serves(settings.company), c.confirmed);

        // Read once: other numbers stored since are not served, however the store reads them.
        SettingCompanyData other = earlier;
        // A whole number, which would pass if judged again. The rows expecting false thus show
        // that the judgement is not repeated, and those expecting true that confirmation holds
        // only for the numbers first judged.
        other.numnova = QStringLiteral("222 222 222");
        ASSERT_TRUE(other.save(-1));
        settings.load();
        EXPECT_FALSE(settings.credentials.serves(settings.company));
        EXPECT_EQ(settings.credentials.confirmed, c.confirmed) << "judged once";
    }

    // Confirmed for numbers as typed, served however they are written.
    SettingCompanyData typed;
    typed.numnova = QStringLiteral("222 222 222");
    typed.numsiren = QStringLiteral("333333333");
    typed.companyname = QStringLiteral("Aide Plus");
    ASSERT_TRUE(SettingCredentialsData::confirmedFor(typed, QStringLiteral("id")).save(-1));
    SettingData settings;
    settings.load();
    // Kept as digits: "222 222 222" becomes "222222222", and "SAP 222.222.222" below comes down to
    // the same.
    EXPECT_EQ(settings.credentials.numnova, QStringLiteral("222222222"));
    EXPECT_EQ(settings.credentials.companyname, QStringLiteral("Aide Plus"));
    SettingCompanyData written = typed;
    written.numnova = QStringLiteral("SAP 222.222.222");
    written.numsiren = QStringLiteral("333 333 333");
    EXPECT_TRUE(settings.credentials.serves(written));
    written.numsiren = QStringLiteral("333 333 334");
    EXPECT_FALSE(settings.credentials.serves(written));
    written.numsiren.clear();
    EXPECT_FALSE(settings.credentials.serves(written)) << "a number erased";

    // Another copy of the settings stored changes nothing of it.
    ASSERT_TRUE(settings.save());
    ASSERT_TRUE(SettingCredentialsData::unconfirmed().save(-1));
    // This copy still holds the confirmed credentials it loaded earlier. Saving it must not write
    // them over the unconfirmed record just stored.
    ASSERT_TRUE(settings.save());
    settings.load();
    EXPECT_FALSE(settings.credentials.confirmed);
}

TEST_F(SettingDataTest, FailedLoadStoresNothing)
{
    // Refuses a single default, picked by attribute name because the row holds only an id.
    sqlite::connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON OBJECT_VAL_BOOLEAN "
        "WHEN (SELECT Name FROM OBJECT_ATTRIBUTE WHERE Id = NEW.IdAttribute) = 'showAll' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    SettingData settings;

    EXPECT_THROW(settings.load(), SqlError);

    // The abort cancels only the refused insert, so an empty store shows that load() also withdrew
    // any defaults inserted before it.
    EXPECT_TRUE(storedValues().isEmpty());
}

} // namespace
