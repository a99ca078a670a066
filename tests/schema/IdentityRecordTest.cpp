#include "app/data/schema/database.h"
#include "common/core/database/appDatabaseDB.h"
#include "common/core/database/appDatabaseDataSet.h"
#include "common/core/sql/sqlite.h"
#include "tests/schema/OwnDatabaseFixture.h"

#include <nlohmann/json.hpp>

namespace {

const QString knownKey = QStringLiteral("6f1c2a80-dac1-11ee-8000-0242ac120002");

class IdentityRecordTest : public OwnDatabaseFixture
{
protected:
    void SetUp() override
    {
        OwnDatabaseFixture::SetUp();
        database::checkTable();
    }

    RowMap storedRow(qint64 id)
    {
        const QList<RowMap> rows =
            db->query(QStringLiteral("SELECT * FROM [DATABASE] WHERE [Id] = ?"), {id});
        return rows.isEmpty() ? RowMap() : rows.first();
    }
};

} // namespace

TEST_F(IdentityRecordTest, theGuidIsStableAcrossCallsAndRuns)
{
    const QString key = appDatabaseDB::getIdKey();
    EXPECT_EQ(key.size(), 36);
    EXPECT_EQ(key, storedRow(1).value(u"IdKey").toString());
    EXPECT_EQ(appDatabaseDB::getIdKey(), key);

    reopen();
    EXPECT_EQ(appDatabaseDB::getIdKey(), key);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1);
}

TEST_F(IdentityRecordTest, anEmptyTableGetsANewIdentityOnFirstRead)
{
    const QString previous = appDatabaseDB::getIdKey();
    db->execute(QStringLiteral("DELETE FROM [DATABASE]"));

    const QString key = appDatabaseDB::getIdKey();
    EXPECT_EQ(key.size(), 36);
    EXPECT_NE(key, previous);
    EXPECT_EQ(appDatabaseDB::getIdKey(), key);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1);

    appDatabaseDB::check();
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 1) << "check adds nothing to a row";
}

TEST_F(IdentityRecordTest, getIdKeyGivesEmptyTextWhenTheTableIsMissing)
{
    db->execute(QStringLiteral("DROP TABLE [DATABASE]"));
    EXPECT_EQ(appDatabaseDB::getIdKey(), QString());
    EXPECT_THROW(appDatabaseDB::check(), std::exception);
}

TEST_F(IdentityRecordTest, updateWritesRowOneWhateverTheModelId)
{
    appDatabaseModel model{.Id = 7,
                           .IdKey = knownKey,
                           .AddDate = QDateTime(QDate(2023, 1, 2), QTime(8, 30)),
                           .ModDate = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45))};
    EXPECT_EQ(appDatabaseDB::updateAsync(model), 1);
    EXPECT_EQ(model.Id, 1);
    const RowMap row = storedRow(1);
    EXPECT_EQ(row.value(u"IdKey").toString(), knownKey);
    EXPECT_EQ(row.value(u"AddDate").toString(), QStringLiteral("2023-01-02 08:30:00.000"));
    EXPECT_EQ(row.value(u"ModDate").toString(), QStringLiteral("2024-03-05 09:07:03.045"));

    // Without a row 1 nothing changes.
    db->executeScript(QStringLiteral("DELETE FROM [DATABASE]; "
                                     "INSERT INTO [DATABASE] ([IdKey]) VALUES ('other');"));
    const QStringList content = contentSnapshot();
    EXPECT_EQ(appDatabaseDB::updateAsync(model), 0);
    EXPECT_EQ(contentSnapshot(), content);
}

TEST_F(IdentityRecordTest, getAsyncGivesTheFirstRowOrABlankModel)
{
    const appDatabaseModel first = appDatabaseDB::getAsync();
    EXPECT_EQ(first.Id, 1);
    EXPECT_TRUE(first.isNotEmpty());
    ASSERT_TRUE(first.AddDate.has_value());
    EXPECT_LE(first.AddDate->secsTo(QDateTime::currentDateTime()), 60);

    db->execute(QStringLiteral("DELETE FROM [DATABASE]"));
    EXPECT_TRUE(appDatabaseDB::getListAsync().isEmpty());
    EXPECT_TRUE(appDatabaseDB::getAsync().isEmpty());
}

TEST_F(IdentityRecordTest, theDatabaseArrayOfABackup)
{
    // SQLite's own datetime() form and the program's form with milliseconds.
    db->execute(QStringLiteral("UPDATE [DATABASE] SET [IdKey] = ?, [AddDate] = ?, "
                               "[ModDate] = ? WHERE [Id] = 1"),
                {knownKey, QStringLiteral("2024-03-05 09:07:03"),
                 QStringLiteral("2024-03-06 10:00:00.250")});
    QList<int> progress;
    appDatabaseDataSet set([&](int count) { progress.append(count); });
    ASSERT_EQ(set.fill(), 1);

    const sqlJsonExport result = set.toJson();

    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.text,
              QStringLiteral(R"("database": [{"IdKey":"6f1c2a80-dac1-11ee-8000-0242ac120002",)"
                             R"("AddDate":"2024-03-05 09:07:03.000",)"
                             R"("ModDate":"2024-03-06 10:00:00.250"}])"));
    EXPECT_EQ(progress, QList<int>{1});
}

TEST_F(IdentityRecordTest, rowTextForms)
{
    const appDatabaseModel partial{.Id = 7, .IdKey = QStringLiteral("k")};
    EXPECT_EQ(appDatabaseHelper::toJsonString(partial, true),
              QStringLiteral(R"({"Id":"7","IdKey":"k","AddDate":"null","ModDate":"null"})"));
    EXPECT_EQ(partial.toString(), appDatabaseHelper::toJsonString(partial, true));
    EXPECT_EQ(appDatabaseHelper::toJsonString(partial),
              QStringLiteral(R"({"IdKey":"k","AddDate":"null","ModDate":"null"})"));
    EXPECT_EQ(appDatabaseHelper::toJsonString(appDatabaseModel{}), QString());

    const appDatabaseModel read = appDatabaseHelper::fromMap(
        {{"Id", QStringLiteral("12")}, {"IdKey", knownKey}, {"AddDate", QStringLiteral("null")}});
    EXPECT_EQ(read.Id, 12);
    EXPECT_EQ(read.IdKey, knownKey);
    ASSERT_TRUE(read.AddDate.has_value()) << "an unreadable date reads as now";
    EXPECT_LE(read.AddDate->secsTo(QDateTime::currentDateTime()), 60);
}

TEST_F(IdentityRecordTest, restoringABackupGivesThisFileTheBackedUpIdentity)
{
    const auto list = nlohmann::ordered_json::parse(
        R"([{"IdKey":"6f1c2a80-dac1-11ee-8000-0242ac120002",)"
        R"("AddDate":"2023-01-02 08:30:00.000","ModDate":"2024-03-05 09:07:03.045"}])");
    QList<int> progress;
    appDatabaseDataSet set([&](int count) { progress.append(count); });

    const sqlJsonImport result = set.fromJson(list);

    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 1);
    ASSERT_EQ(set.length(), 1);
    EXPECT_EQ(set.rows()[0].Id, 1);
    EXPECT_EQ(progress, QList<int>{1});
    EXPECT_EQ(appDatabaseDB::getIdKey(), knownKey);
    const RowMap row = storedRow(1);
    EXPECT_EQ(row.value(u"AddDate").toString(), QStringLiteral("2023-01-02 08:30:00.000"));
    EXPECT_EQ(row.value(u"ModDate").toString(), QStringLiteral("2024-03-05 09:07:03.045"));
}

TEST_F(IdentityRecordTest, anExportedIdentityMovesToAnotherFile)
{
    const QString key = appDatabaseDB::getIdKey();
    appDatabaseDataSet source;
    source.fill();
    const QString text = source.toJson().text;

    // A second file, as after a reinstallation.
    QTemporaryDir otherDir;
    sqlite::database = SqliteConnection::open(otherDir.filePath(QStringLiteral("new.db")));
    database::checkTable();
    ASSERT_NE(appDatabaseDB::getIdKey(), key);

    const auto backup = nlohmann::ordered_json::parse("{" + text.toStdString() + "}");
    appDatabaseDataSet target;
    EXPECT_EQ(target.fromJson(backup.at("database")).count, 1);
    EXPECT_EQ(appDatabaseDB::getIdKey(), key);
    sqlite::database = db;
}

TEST_F(IdentityRecordTest, aRestoreWithoutRowOneReadsTheArrayAndWritesNothing)
{
    db->execute(QStringLiteral("DELETE FROM [DATABASE]"));
    appDatabaseDataSet set;
    const sqlJsonImport result =
        set.fromJson(nlohmann::ordered_json::parse(R"([{"IdKey":"a"},{"IdKey":"b"}])"));
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(rowCount(QStringLiteral("DATABASE")), 0);
}

TEST_F(IdentityRecordTest, theSelectOfTheDataSet)
{
    appDatabaseDataSet set;
    EXPECT_EQ(set.getCommand(true, QString(), true, false),
              QStringLiteral("SELECT DISTINCT [DATABASE].[Id], [DATABASE].[IdKey], "
                             "[DATABASE].[AddDate], [DATABASE].[ModDate]  FROM [DATABASE]  "
                             "ORDER BY [DATABASE].[Id] "));
    EXPECT_EQ(set.getCommand(true, QStringLiteral("[Id] = 1"), false, true),
              QStringLiteral("SELECT * FROM [DATABASE] WHERE [Id] = 1 "));
    EXPECT_EQ(set.dataSetName, QStringLiteral("database"));
}
