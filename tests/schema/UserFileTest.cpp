/*
 * Checks how accounting user files are read from SQLite, filtered, titled and exported as JSON.
 * Databases are generated in a temporary folder, then read back either through the userfileDB
 * functions or through a userfileDataSet. The userfileDB functions work on the shared
 * sqlite::database, so a test must point it at its own file before calling them, and the fixture
 * releases it afterwards. A data set can be given its own connection, or rows added by hand with
 * no database at all.
 */
#include "common/core/database/userfileDB.h"
#include "common/core/database/userfileDataSet.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// 36 characters, well past the length at which the only file of a database has its title returned
// (11 characters pass, 10 do not).
const QString longKey = QStringLiteral("0b7e9a10-dac1-11ee-8000-0242ac120002");

// An aggregate, so that a case can be written as {title, key} or {title, key, true}; the fields
// left out of the fixture keep the builder's own values.
struct AccountingUserFile
{
    // UTF-8 bytes, decoded with fromUtf8 before they are stored; titles such as "Zèbre" need it.
    const char *title;
    QString idKey;
    bool deleted = false;
};

// Accounting files in a temporary folder, each built by the fixture generator.
class UserFileTest : public ::testing::Test
{
protected:
    // The connection is global and would outlive the test. TearDown runs before the fixture's
    // members are destroyed, so the file is let go before QTemporaryDir removes its folder.
    void TearDown() override { sqlite::database.reset(); }

    // Writes an accounting file holding `files` (in this order) and returns their ids.
    QList<qint64> writeAccountingFile(const QString &name, const QList<AccountingUserFile> &files)
    {
        // Kept in the fixture because the caller opens the same file once this method has
        // returned.
        path = dir.filePath(name);
        // Local on purpose: the builder is gone when the method returns, before the caller opens
        // its own connection to the file.
        AccountingDbBuilder builder(path);
        QList<qint64> ids;
        for (const AccountingUserFile &file : files) {
            UserFileDraft draft = builder.addUserFile();
            draft.title(QString::fromUtf8(file.title)).set(QStringLiteral("IdKey"), file.idKey);
            if (file.deleted)
                draft.deleted();
            // The draft must be complete, deletion included, before this call, which writes the
            // row and gives its id.
            ids.append(draft.insert());
        }
        // The ids follow the order of `files`, so ids[2] belongs to files[2]; an empty list gives
        // a database without user files and no ids.
        return ids;
    }

    QTemporaryDir dir;
    QString path;
};

// The data set exports a bare member, "userfile": [...], which is no JSON document until braces
// surround it. The ordered type keeps the keys as written, which the test of the key order relies
// on; malformed text throws and fails the test.
nlohmann::ordered_json parsedMember(const QString &member)
{
    return nlohmann::ordered_json::parse("{" + member.toStdString() + "}");
}

} // namespace

TEST_F(UserFileTest, fillReadsEveryFileOfTheAccountingDatabaseWithItsGuid)
{
    QList<qint64> ids;
    {
        // The inner block ends the builder's life before the read-only connection is opened; only
        // the ids leave it.
        AccountingDbBuilder builder(dir.filePath(QStringLiteral("compta.db")));
        ids.append(builder.addUserFile()
                       .title(QStringLiteral("Zèbre services"))
                       .set(QStringLiteral("Password"), QStringLiteral("secret"))
                       .set(QStringLiteral("Comment"), QStringLiteral("principal"))
                       .set(QStringLiteral("AutoOpen"), 1)
                       .set(QStringLiteral("Img"), QStringLiteral("AQL/"))
                       .insert());
        ids.append(builder.addUserFile().title(QStringLiteral("Atelier")).deleted().insert());
        ids.append(builder.addUserFile().title(QStringLiteral("Bureau")).insert());
    }
    QList<int> progress;
    userfileDataSet set([&](int count) { progress.append(count); });
    // The data set gets its own connection, so this test leaves sqlite::database alone. Read-only
    // also proves that filling writes nothing.
    set.sqlitedatabase =
        SqliteConnection::open(dir.filePath(QStringLiteral("compta.db")), {.readOnly = true});

    // Asks for the id-to-key list as well, which is compared further down. It is an ASSERT because
    // the rows are then read by fixed index.
    ASSERT_EQ(set.fill({.createKeyGuidList = true}), 3) << "deleted files included";

    QStringList titles;
    for (const userfileModel &file : set.rows())
        titles.append(file.Title);
    // Sorted by title, not by insertion: "Zèbre services" was inserted first and comes last, so
    // ids[0] is found at rows()[2].
    EXPECT_EQ(titles, (QStringList{"Atelier", "Bureau", "Zèbre services"}));
    const userfileModel &first = set.rows()[2];
    EXPECT_EQ(first.Id, ids[0]);
    EXPECT_EQ(first.Password, QStringLiteral("secret"));
    EXPECT_TRUE(first.AutoOpen);
    // The column holds base64 text and the model holds the bytes: "AQL/" decodes to 01 02 FF.
    EXPECT_EQ(first.Img, QByteArray("\x01\x02\xff", 3));
    // No date was set on the draft, so this is the builder's own stamp.
    EXPECT_EQ(first.AddDate, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_TRUE(set.rows()[0].Deleted);
    ASSERT_EQ(set.keyGuidList.items().size(), 3);
    for (const userfileModel &file : set.rows())
        EXPECT_EQ(set.keyGuidList.getGuidFromId(file.Id), file.IdKey);

    const nlohmann::ordered_json array = parsedMember(set.toJson().text).at("userfile");
    ASSERT_EQ(array.size(), 3u);
    const nlohmann::ordered_json &zebre = array.at(2);
    std::vector<std::string> keys;
    for (const auto &[key, value] : zebre.items())
        keys.push_back(key);
    // The order counts as much as the content, since the keys are compared as a sequence.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"IdKey", "AddDate", "ModDate", "Deleted", "DeletedDate",
                                        "Title", "Comment", "AutoOpen", "Img"}))
        << "no Id, and never the password";
    EXPECT_EQ(zebre.at("AddDate"), "2024-03-01 10:00:00.000");
    EXPECT_EQ(zebre.at("AutoOpen"), true);
    EXPECT_EQ(zebre.at("Img"), "AQL/");
    EXPECT_EQ(array.at(0).at("Deleted"), true);
    EXPECT_EQ(array.at(0).at("DeletedDate"), "2024-03-01 10:00:00.000");
    // Checked after both the fill and the export: the rows are reported once over the two steps,
    // not twice.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
}

TEST_F(UserFileTest, aBlankRowIsLeftOutOfTheArrayButCounted)
{
    QList<int> progress;
    userfileDataSet set([&](int count) { progress.append(count); });
    // All three dates are set on the rows that are exported, so the expected text does not depend
    // on the clock.
    const QDateTime stamp(QDate(2024, 3, 1), QTime(10, 0));
    set.addRow(userfileModel{.Id = 1,
                             .IdKey = "a",
                             .AddDate = stamp,
                             .ModDate = stamp,
                             .DeletedDate = stamp,
                             .Title = "Un"});
    set.addRow(userfileModel{});
    set.addRow(userfileModel{.Id = 3,
                             .IdKey = "c",
                             .AddDate = stamp,
                             .ModDate = stamp,
                             .DeletedDate = stamp,
                             .Title = "Trois"});
    set.rows()[1] = userfileModel{}; // addRow's copy reads missing dates as now

    const QString text = set.toJson().text;

    // Compared as raw text to pin the separators too: the blank row between the two objects leaves
    // neither a null nor a second comma, while the progress still goes up to 3.
    EXPECT_EQ(
        text,
        QStringLiteral(R"("userfile": [{"IdKey":"a","AddDate":"2024-03-01 10:00:00.000",)"
                       R"("ModDate":"2024-03-01 10:00:00.000","Deleted":false,)"
                       R"("DeletedDate":"2024-03-01 10:00:00.000","Title":"Un","Comment":"",)"
                       R"("AutoOpen":false,"Img":""}, {"IdKey":"c",)"
                       R"("AddDate":"2024-03-01 10:00:00.000","ModDate":"2024-03-01 10:00:00.000",)"
                       R"("Deleted":false,"DeletedDate":"2024-03-01 10:00:00.000",)"
                       R"("Title":"Trois","Comment":"","AutoOpen":false,"Img":""}])"));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
}

// Passing true adds the Id to the text. A date that is not set is written as the string "null",
// the password is left out, and the single image byte 01 becomes "AQ==". A row with a title but no
// key still counts as empty.
TEST_F(UserFileTest, rowTextForms)
{
    const userfileModel file{.Id = 7, .IdKey = "k", .Password = "secret", .Img = "\x01"};
    EXPECT_EQ(userfileHelper::toJsonString(file, true),
              QStringLiteral(R"({"Id":7,"IdKey":"k","AddDate":"null","ModDate":"null",)"
                             R"("Deleted":false,"DeletedDate":"null","Title":"","Comment":"",)"
                             R"("AutoOpen":false,"Img":"AQ=="})"));
    EXPECT_EQ(file.toString(), userfileHelper::toJsonString(file, true));
    EXPECT_EQ(userfileHelper::toJsonString(userfileModel{}), QString());
    EXPECT_TRUE(userfileModel{}.isEmpty());
    EXPECT_TRUE((userfileModel{.Title = "sans clé"}.isEmpty()));
}

TEST_F(UserFileTest, theTitleOfTheCurrentFile)
{
    struct Case
    {
        const char *name;
        QList<AccountingUserFile> files;
        int asked; // index into files, -1 for getTitle(-1), -2 for an id no file has
        const char *expected;
    };
    // The key length matters when the file is alone: 10 characters give an empty title, 11 give
    // the real one. With two files, short keys do not hide the title. Without an id, the first
    // file by title that is not deleted is taken, which is why "Zèbre" wins over the deleted
    // "Atelier".
    const Case cases[] = {
        {"first live file by title, long key",
         {{"Zèbre", longKey}, {"Atelier", longKey, true}},
         -1,
         "Zèbre"},
        {"only file, empty key", {{"Mon entreprise", ""}}, 0, ""},
        {"only file, key of 10 characters", {{"Mon entreprise", "0123456789"}}, 0, ""},
        {"only file, key of 11 characters",
         {{"Mon entreprise", "0123456789a"}},
         0,
         "Mon entreprise"},
        {"two files, short keys", {{"Bureau", ""}, {"Atelier", ""}}, -1, "Atelier"},
        {"asked by id", {{"Bureau", longKey}, {"Atelier", longKey}}, 0, "Bureau"},
        {"deleted file", {{"Bureau", longKey}, {"Atelier", longKey, true}}, 1, ""},
        {"unknown id", {{"Bureau", longKey}}, -2, ""},
        {"no file", {}, -1, ""},
    };
    // Each case gets its own database, titles1.db, titles2.db and so on; rows left by an earlier
    // case would change how many files there are, and so the title.
    int fileNo = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<qint64> ids =
            writeAccountingFile(QStringLiteral("titles%1.db").arg(++fileNo), c.files);
        sqlite::database = SqliteConnection::open(path);
        // Turns the case's marker into a real argument: an index becomes the id inserted for that
        // file, -1 goes through as it is, and -2 becomes an id that none of the inserted files
        // has.
        const qint64 id = c.asked >= 0 ? ids[c.asked] : (c.asked == -1 ? -1 : 990001);
        EXPECT_EQ(userfileDB::getTitle(id), QString::fromUtf8(c.expected));
    }
}

TEST_F(UserFileTest, listAndCountLeaveDeletedFilesOut)
{
    const QList<qint64> ids = writeAccountingFile(
        QStringLiteral("list.db"),
        {{"Bureau", longKey}, {"Atelier", longKey, true}, {"Cuisine", longKey}});
    sqlite::database = SqliteConnection::open(path);

    EXPECT_EQ(userfileDB::count(), 2);
    const QList<userfileModel> all = userfileDB::getListAsync();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].Title, QStringLiteral("Bureau"));
    EXPECT_EQ(all[1].Title, QStringLiteral("Cuisine"));
    // The condition comes on top of the exclusion of deleted files, and its value is bound to the
    // placeholder instead of being written into the SQL.
    const QList<userfileModel> some =
        userfileDB::getListAsync(QStringLiteral("[USERFILE].[Title] = ?"), {"Cuisine"});
    ASSERT_EQ(some.size(), 1);
    EXPECT_EQ(some[0].Id, ids[2]);
    // Asking for a deleted file by its id gives an empty model, not an error.
    EXPECT_TRUE(userfileDB::getAsync(ids[1]).isEmpty());
}

TEST_F(UserFileTest, theMainDatabaseHasNoUserFileTable)
{
    // No fixture is written under this name, so the USERFILE table is absent. The failure has to
    // surface as SqlError, not as an empty title or list.
    sqlite::database = SqliteConnection::open(dir.filePath(QStringLiteral("quarvo.db")));
    EXPECT_THROW(userfileDB::getTitle(-1), SqlError);
    EXPECT_THROW(userfileDB::getListAsync(), SqlError);
    userfileDataSet set;
    EXPECT_THROW(set.fill(), SqlError);
}

TEST_F(UserFileTest, theSelectOfTheDataSet)
{
    userfileDataSet set;
    EXPECT_FALSE(set.defaultFilters);
    // The third argument decides the ORDER BY; the Id after the title gives files of the same
    // title a stable order. The trailing space is part of the expected text.
    EXPECT_EQ(set.getCommand(set.defaultFilters, QString(), true, false),
              QStringLiteral("SELECT DISTINCT [USERFILE].* FROM [USERFILE] "
                             "ORDER BY [USERFILE].[Title], [USERFILE].[Id] "));
    // With the default filters on, the deleted files are excluded first and the caller's condition
    // is added after AND, exactly as it was given.
    EXPECT_EQ(set.getCommand(true, QStringLiteral("[Id] = 2"), false, false),
              QStringLiteral("SELECT DISTINCT [USERFILE].* FROM [USERFILE] "
                             "WHERE [USERFILE].[Deleted]=0 AND [Id] = 2 "));
}
