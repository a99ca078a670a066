// Backup export of the customers and their restore (fromJson with synchronization).

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/schema/database.h"
#include "common/core/sql/sqlite.h"
#include "tests/customer/CustomerFixture.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

// These two GUIDs stand for the accounting customer and the user file that sample() links to by
// number. The exported text spells them out, so a change here must be repeated there.
const QString customerGuid = QStringLiteral("1d6a3f00-0a01-11ef-8000-00155d000001");
const QString fileGuid = QStringLiteral("1d6a3f00-0a01-11ef-8000-00155d0000f2");

class CustomerBackupTest : public CustomerFixture
{
protected:
    // Fills the link tables by hand to match sample(): its IdCustomerQVO 5 and IdFile 2 have a
    // GUID here, and so has its own Id 7. The extra entry 6 makes sure that a lookup really goes
    // by Id and does not just take what is there.
    static void setKeys(CustomerDataSet &set)
    {
        set.accountingCustomerKeys.setItems({{5, customerGuid}, {6, QStringLiteral("other")}});
        // Sample's (Id 7) accounting customer, as the backup's relinking found it.
        set.accountingKeysOfCustomers.setItems({{7, customerGuid}});
        set.userfileKeys.setItems({{2, fileGuid}});
    }

    // A stored customer with GUID `key`, last changed at `modified`.
    qint64 addStored(const QString &key, const QDateTime &modified, bool deleted = false)
    {
        // New() sets its own GUID and the present time, so both are overwritten afterwards. The
        // name "Stored " plus the key lets a test tell an untouched row from one replaced by a
        // restore, which is named "Restored" by default.
        CustomerModel model = CustomerHelper::New();
        model.IdKey = key;
        model.LastName = QStringLiteral("Stored ") + key;
        model.ModDate = modified;
        model.Deleted = deleted;
        return store(model);
    }

    // One backup element: a customer with GUID `key` changed at `modified`.
    static nlohmann::ordered_json element(const QString &key, const QDateTime &modified,
                                          const QString &lastName = QStringLiteral("Restored"))
    {
        // The element is made by the helper's own JSON writer and parsed back, so its member names
        // and date texts have the form that a backup has.
        CustomerModel model = CustomerHelper::New();
        model.IdKey = key;
        model.LastName = lastName;
        model.ModDate = modified;
        return nlohmann::ordered_json::parse(CustomerHelper::toJsonString(model).toStdString());
    }

    static QDateTime modDate(const RowMap &row)
    {
        // Reads the text with its milliseconds. They matter because the restore decides on
        // differences as small as 1 ms. The result is in local time, like the dates made by at(),
        // so the two can be compared directly.
        return QDateTime::fromString(row.value(u"ModDate").toString(),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }

    QString storedName(qint64 id) { return storedRow(id).value(u"LastName").toString(); }
};

} // namespace

TEST_F(CustomerBackupTest, theExportWritesLinkedCustomersWithTheAccountingGuids)
{
    CustomerDataSet set;
    setKeys(set);
    // Relinked: its key is its accounting customer's GUID, which it kept with its Code and Name.
    CustomerModel linked = sample();
    // With Id 7 and IdCustomerQVO 5 this customer is found in the tables of setKeys(), so both
    // IdKey and IdCustomerQVO are written as the accounting GUID.
    linked.IdKey = customerGuid;
    linked.AtpAccountingKey = customerGuid;
    linked.AtpAccountingCode = QStringLiteral("C005");
    linked.AtpAccountingName = QStringLiteral("LEFEVRE");
    linked.AtpAccountingForeName = QStringLiteral("Zoé");
    linked.DeletedDate.reset();
    CustomerModel unlinked = sample();
    // Id 8, link 99 and file 3 are in none of the tables of setKeys(), so this row must keep its
    // own key and its plain numbers.
    unlinked.Id = 8;
    unlinked.IdKey = QStringLiteral("own-key");
    unlinked.IdCustomerQVO = 99;
    unlinked.IdFile = 3;
    set.rows().append(linked);
    set.rows().append(CustomerModel{}); // blank: left out, still counted
    set.rows().append(unlinked);
    QList<int> progress;
    set.onProgress = [&](int count) { progress.append(count); };

    const sqlJsonExport result = set.toJson();

    EXPECT_TRUE(result.complete);
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    // The missing DeletedDate is written as the text "null", not as a JSON null. AtpAccountingId
    // still holds the number 5 although IdCustomerQVO has become a GUID: a restore that does not
    // know the GUID can fall back on it.
    const QString linkedText = QStringLiteral(
        R"({"IdKey":"1d6a3f00-0a01-11ef-8000-00155d000001",)"
        R"("IdCustomerQVO":"1d6a3f00-0a01-11ef-8000-00155d000001",)"
        R"("IdFile":"1d6a3f00-0a01-11ef-8000-00155d0000f2",)"
        R"("AddDate":"2024-05-17 09:30:00.000","ModDate":"2024-05-18 10:00:00.250",)"
        R"("Deleted":false,"DeletedDate":"null","Civility":"Madame","CivilityCode":2,)"
        R"("LastName":"Lefèvre","UseName":"L'Hôte","FirstName":"Zoé \"Zaza\"",)"
        R"("DateOfBirth":"1985-03-02 00:00:00.000","CountryCodeOfBirth":"99100",)"
        R"("CountryOfBirth":"FRANCE","DepartmentCodeOfBirth":"69","DepartmentOfBirth":"Rhône",)"
        R"("CityPostCodeOfBirth":"69001","CityCodeOfBirth":"69381",)"
        R"("CityOfBirth":"Lyon 1er Arrondissement","Phone":"0612345678",)"
        R"("Email":"zoe@example.fr","AddressNo":"12","AddressRepeatIndex":"B",)"
        R"("AddressRepeatIndexCode":"B","AddressType":"RUE","AddressTypeCode":"R",)"
        R"("Address":"des Lilas","AddressComplement":"Bât. \"C\"","AddressName":"",)"
        R"("Country":"FRANCE","CityCode":"75111","City":"Paris 11e","PostCode":"75011",)"
        R"("CountryCode":"99100","BankHolder":"Zoé Lefèvre","BankBIC":"BNPAFRPPXXX",)"
        R"("BankIBAN":"FR7630006000011234567890189","AtpIdClient":"",)"
        R"("AtpRegistrationDate":"2024-05-17 09:30:00.000","Comment":"porte\\code 1234",)"
        R"("AtpAccountingId":5,"AtpAccountingKey":"1d6a3f00-0a01-11ef-8000-00155d000001",)"
        R"("AtpAccountingCode":"C005","AtpAccountingName":"LEFEVRE",)"
        R"("AtpAccountingForeName":"Zoé","AtpAccountingCompanyName":""})");
    // Elements are separated by a comma and a space, while there is no space inside an element.
    // The blank customer leaves no trace between the two, not even a separator.
    ASSERT_TRUE(result.text.startsWith(QStringLiteral("\"customer\": [") + linkedText + ", {"))
        << result.text.toStdString();
    EXPECT_TRUE(result.text.endsWith(u"}]"));
    EXPECT_FALSE(result.text.contains(u'\n'));

    // The export is one member of a larger object, "customer": [...], without the outer braces.
    // They have to be added before it can be parsed.
    const auto parsed = nlohmann::ordered_json::parse("{" + result.text.toStdString() + "}");
    const auto &rows = parsed.at("customer");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("IdKey"), "own-key");
    EXPECT_EQ(rows[1].at("IdCustomerQVO"), 99) << "an unknown link keeps its number";
    EXPECT_EQ(rows[1].at("IdFile"), 3);
    EXPECT_EQ(rows[1].at("AtpAccountingId"), 99);
    // 47 members are the 41 keys of a row map plus the six AtpAccounting ones: Id, Key, Code,
    // Name, ForeName and CompanyName. A new column changes this number as well as the text above.
    EXPECT_EQ(rows[1].size(), 47u);
    EXPECT_FALSE(rows[1].contains("Id"));
}

TEST_F(CustomerBackupTest, anExportThatFailsPartWayKeepsItsRowsAndSaysSo)
{
    CustomerDataSet set;
    for (const char *name : {"Un", "Deux", "Trois"}) {
        CustomerModel model = sample();
        model.LastName = QString::fromLatin1(name);
        set.rows().append(model);
    }
    // The exception leaves the callback inside toJson(), which must not let it through. It is
    // thrown at count 2, when the second row is already built, so "Un" and "Deux" are exported and
    // "Trois" is not.
    set.onProgress = [](int count) {
        if (count == 2)
            throw std::runtime_error("progress display gone");
    };
    const sqlJsonExport result = set.toJson();
    EXPECT_FALSE(result.complete);
    // Parsing also proves that the array is closed properly after the failure, because parse()
    // throws on a cut-off text.
    const auto parsed = nlohmann::ordered_json::parse("{" + result.text.toStdString() + "}");
    const auto &rows = parsed.at("customer");
    ASSERT_EQ(rows.size(), 2u) << "the rows built before the failure are kept";
    EXPECT_EQ(rows[0].at("LastName"), "Un");
    EXPECT_EQ(rows[1].at("LastName"), "Deux");
}

TEST_F(CustomerBackupTest, restoreInsertsReplacesOrKeepsByModificationDate)
{
    const QDateTime march = at(2024, 3, 1, 12, 0);
    // The four stored rows have the same date, so the date of the matching element alone decides
    // what happens to each.
    const qint64 older = addStored(QStringLiteral("k-older"), march);
    const qint64 newer = addStored(QStringLiteral("k-newer"), march);
    const qint64 equal = addStored(QStringLiteral("k-equal"), march);
    const qint64 deleted = addStored(QStringLiteral("k-deleted"), march, true);

    // One element for each outcome: 1 ms later than the stored copy replaces it, 60 s earlier or
    // the same instant leaves it alone, a later one also replaces a deleted row, an unknown GUID
    // is inserted, and an empty GUID is skipped.
    const nlohmann::ordered_json list = {
        element(QStringLiteral("k-older"), march.addMSecs(1)),
        element(QStringLiteral("k-newer"), march.addSecs(-60)),
        element(QStringLiteral("k-equal"), march),
        element(QStringLiteral("k-deleted"), march.addDays(1)),
        element(QStringLiteral("k-unknown"), march),
        element(QString(), march, QStringLiteral("Sans clé")),
    };
    CustomerDataSet set;
    QList<int> progress;
    set.onProgress = [&](int count) { progress.append(count); };
    // Taken before the restore, with a second of margin. The replaced row must have a ModDate from
    // this moment on. The element's own date lies in March 2024, so copying it would fail the
    // check.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    const sqlJsonImport result = set.fromJson(list);

    EXPECT_TRUE(result.complete);
    // Rows that were left as they are count too: three written (k-older, k-deleted, k-unknown) and
    // two kept (k-newer, k-equal) make 5. The progress runs to 6, as it includes the skipped
    // element.
    EXPECT_EQ(result.count, 5);
    EXPECT_EQ(result.skipped, 1) << "the element without a GUID";
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(set.length(), 5);

    EXPECT_EQ(storedName(older), QStringLiteral("Restored")) << "an older copy is replaced";
    EXPECT_GE(modDate(storedRow(older)), before) << "and its ModDate is now";
    EXPECT_EQ(storedName(newer), QStringLiteral("Stored k-newer"));
    EXPECT_EQ(modDate(storedRow(newer)), march);
    EXPECT_EQ(storedName(equal), QStringLiteral("Stored k-equal"));
    EXPECT_EQ(storedName(deleted), QStringLiteral("Restored")) << "deleted rows are matched too";
    // Four rows stored beforehand plus one insert. A replacement must reuse the existing row, or
    // the count would be higher.
    EXPECT_EQ(customerCount(), 5);

    const CustomerModel inserted = CustomerUtils::getAsync({.idKey = "k-unknown"});
    EXPECT_EQ(inserted.LastName, QStringLiteral("Restored"));
    EXPECT_EQ(inserted.ModDate, march) << "an inserted customer keeps its dates";
    // The set keeps the order of the list, so index 4 is the fifth element, k-unknown. Its row
    // must carry the Id that the database gave it.
    EXPECT_EQ(set.rows()[4].Id, inserted.Id);
    EXPECT_EQ(CustomerUtils::getListAsync(true, QStringLiteral("[CUSTOMER].[IdKey]=''")).size(), 0)
        << "an element without a GUID is not restored";
}

// An element that no stored customer can match would be inserted again by every restore: it is
// skipped, counted and reported, and the others are restored once however often the same
// backup is restored.
TEST_F(CustomerBackupTest, elementsWithoutAUsableKeyAreSkippedSoRestoresNeverDuplicate)
{
    const QDateTime when = at(2024, 3, 1, 12, 0);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // A good element stands before the unusable ones and another after them, so the test sees that
    // skipping does not end the restore.
    list.push_back(element(QStringLiteral("k-one"), when, QStringLiteral("Un")));
    const struct
    {
        const char *what;
        nlohmann::ordered_json key; // null: the member left out
    } unusable[] = {
        {"an empty text", ""},     {"blanks", "   "},      {"the missing-value text", "null"},
        {"a number", 12345},       {"a boolean", true},    {"null", nullptr},
        {"an object", {{"a", 1}}}, {"no member", nullptr},
    };
    for (const auto &c : unusable) {
        // Each bad element starts as a valid one and has just its key spoiled, so nothing but the
        // key can be the reason for skipping it.
        nlohmann::ordered_json bad =
            element(QStringLiteral("x"), when, QString::fromLatin1(c.what));
        // Two entries hold a null key, so the description decides which of them loses the member
        // altogether. It is turned into a std::string because comparing two char pointers would
        // compare addresses.
        if (std::string(c.what) == "no member")
            bad.erase("IdKey");
        else
            bad["IdKey"] = c.key;
        list.push_back(bad);
    }
    list.push_back(element(QStringLiteral("k-two"), when, QStringLiteral("Deux")));

    // The first pass inserts two rows. The second and third find them by GUID with the same date
    // and leave them, yet still report a count of 2 and the same eight skipped elements.
    for (int restore = 1; restore <= 3; ++restore) {
        SCOPED_TRACE(restore);
        CustomerDataSet set;
        const sqlJsonImport result = set.fromJson(list);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.count, 2);
        EXPECT_EQ(result.skipped, int(std::size(unusable)));
        EXPECT_EQ(customerCount(), 2) << "one copy of each restorable row";
    }
    QStringList keys;
    for (const CustomerModel &row : CustomerUtils::getListAsync(false, {}, {}, false))
        keys.append(row.IdKey);
    // Sorted so that the check does not depend on the order in which the rows are read.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("k-one"), QStringLiteral("k-two")}));
}

TEST_F(CustomerBackupTest, restoreTurnsGuidsBackIntoIds)
{
    // The first customer keeps Id 7 and the links 5 and 2, which setKeys() knows, so it is
    // exported with GUIDs. The second, changed below to Id 8 with links 77 and 78, is exported
    // with its numbers.
    CustomerModel model = sample();
    model.IdKey = customerGuid;
    CustomerDataSet source;
    setKeys(source);
    source.rows().append(model);
    model.Id = 8;
    model.IdKey = QStringLiteral("plain");
    model.IdCustomerQVO = 77;
    model.IdFile = 78;
    source.rows().append(model);
    const auto list = nlohmann::ordered_json::parse("{" + source.toJson().text.toStdString() + "}")
                          .at("customer");

    // The same GUIDs belong to other Ids here, 15 instead of 5 and 12 instead of 2, as in another
    // database. A restore that copied the old numbers would fail the checks below.
    CustomerDataSet target;
    target.accountingCustomerKeys.setItems({{15, customerGuid}});
    target.userfileKeys.setItems({{12, fileGuid}});
    ASSERT_EQ(target.fromJson(list).count, 2);

    const CustomerModel linked = CustomerUtils::getAsync({.idKey = customerGuid});
    EXPECT_EQ(linked.IdCustomerQVO, 15);
    EXPECT_EQ(linked.IdFile, 12);
    EXPECT_EQ(linked.FirstName, QStringLiteral("Zoé \"Zaza\""));
    EXPECT_EQ(linked.DateOfBirth, at(1985, 3, 2));
    const CustomerModel plain = CustomerUtils::getAsync({.idKey = "plain"});
    EXPECT_EQ(plain.IdCustomerQVO, 77) << "a number in place of a GUID is kept";
    EXPECT_EQ(plain.IdFile, 78);

    // Keys that do not know the GUIDs (another company's file linked): the accounting customer
    // is the Id it kept, for the file that holds it; the user file is no link (the stored
    // copy, as recent, is left as it is).
    CustomerDataSet unknownKeys;
    // The single element is wrapped in an array because fromJson() expects a list; a bare object
    // would be refused with nothing restored.
    unknownKeys.fromJson(nlohmann::ordered_json::array({list[0]}));
    EXPECT_EQ(unknownKeys.rows()[0].IdCustomerQVO, 5);
    EXPECT_EQ(unknownKeys.rows()[0].IdFile, -1);
    // A backup of an earlier release, without it: no link.
    nlohmann::ordered_json earlier = list[0];
    earlier.erase("AtpAccountingId");
    unknownKeys.fromJson(nlohmann::ordered_json::array({earlier}));
    // The same set is used again, so the -1 at index 0 also shows that a second fromJson() does
    // not leave the row of the first call, with its link 5, in that place.
    EXPECT_EQ(unknownKeys.rows()[0].IdCustomerQVO, -1);
}

TEST_F(CustomerBackupTest, aRestoreStopsAtTheFirstBadElementAndSaysHowFarItGot)
{
    // Makes the database itself refuse one name, which gives a write that fails in the middle of a
    // list. The trigger lives in the test's own database file and is gone with it.
    db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CUSTOMER "
                               "WHEN NEW.LastName = 'poison' BEGIN SELECT RAISE(ABORT, "
                               "'refused'); END"));
    const QDateTime when = at(2024, 3, 1);
    struct Case
    {
        const char *what;
        nlohmann::ordered_json list;
        int count;
        bool complete;
        QStringList storedKeys;
    };
    // A wrong element ends the restore with complete false, and the count covers the elements
    // before it: in a, b, "x", c that is 2, and c is not tried. A null and an empty list are
    // complete with 0 rows, whereas an object in place of the list is a failure.
    const Case cases[] = {
        {"a number among the elements",
         {element("a", when), 42, element("b", when)},
         1,
         false,
         {"a"}},
        {"a text among the elements",
         {element("a", when), element("b", when), "x", element("c", when)},
         2,
         false,
         {"a", "b"}},
        {"a write that fails",
         {element("a", when), element("p", when, "poison"), element("c", when)},
         1,
         false,
         {"a"}},
        {"not an array", element("a", when), 0, false, {}},
        {"no list", nullptr, 0, true, {}},
        {"an empty list", nlohmann::ordered_json::array(), 0, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share keys and dates, so rows left by one case would be matched by the next
        // and spoil its list of stored keys.
        db->execute(QStringLiteral("DELETE FROM [CUSTOMER]"));
        CustomerDataSet set;
        const sqlJsonImport result = set.fromJson(c.list);
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(set.length(), c.count) << "the rows restored before the failure are kept";
        QStringList keys;
        for (const CustomerModel &row : CustomerUtils::getListAsync(false, {}, {}, false))
            keys.append(row.IdKey);
        EXPECT_EQ(keys, c.storedKeys);
    }
}

TEST_F(CustomerBackupTest, aRoundTripIntoAnotherDatabaseKeepsEveryColumn)
{
    CustomerModel model = sample();
    // Id -1 marks the customer as not yet stored, and the database gives the real Id. The deletion
    // date gets a value, 5 ms included, so that this column too is compared with something in it.
    model.Id = -1;
    model.DeletedDate = at(2024, 6, 1, 8, 0, 0, 5);
    const qint64 id = store(model);
    // What it keeps of its accounting customer, names included.
    model.AtpAccountingKey = customerGuid;
    model.AtpAccountingCode = QStringLiteral("C005");
    model.AtpAccountingName = QStringLiteral("LEFEVRE");
    model.AtpAccountingForeName = QStringLiteral("Zoé");
    model.AtpAccountingCompanyName = QStringLiteral("Services Lefèvre");
    // The accounting fields are set after the insert and written by this separate call to the row
    // with that Id.
    CustomerUtils::keepAccountingIdentity(id, model);
    CustomerDataSet source({.defaultFilters = false, .orderBy = false, .tableOnly = true});
    source.fill();
    const std::string text = "{" + source.toJson().text.toStdString() + "}";
    // Read before the main database is switched, and through the fixture's own connection.
    const RowMap original = storedRow(id);

    QTemporaryDir otherDir;
    // The store functions work on the global connection, so pointing it to a second file sends the
    // restore there. The tables must be created first, in the same order as in SetUp().
    sqlite::database = SqliteConnection::open(otherDir.filePath(QStringLiteral("other.db")));
    database::checkTable();
    database::updateTable();
    CustomerDataSet target;
    ASSERT_EQ(target.fromJson(nlohmann::ordered_json::parse(text).at("customer")).count, 1);
    const QList<RowMap> rows = sqlite::database->query(QStringLiteral("SELECT * FROM CUSTOMER"));
    // The rows are already read, so the global can go back to the fixture's connection. This also
    // drops its hold on the second one before otherDir removes the folder.
    sqlite::database = db;

    ASSERT_EQ(rows.size(), 1);
    // Compares the Id as well: both customers are the first row inserted into a new table. ModDate
    // matches because an inserted customer keeps its dates.
    EXPECT_EQ(rows.first(), original);
}
