// Reading a backup back: the file check, the customer merge, the identity row, the wipe of the
// settings store, failures part-way and a restore that outlives its dialog.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/backup/RestoreTransaction.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/sqlite.h"
#include "tests/backup/BackupFixture.h"
#include "tests/backup/BackupScenario.h"
#include "tests/backup/InterruptedRestore.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// GUIDs given to the accounting rows in the merge test. A backup links its rows by GUID, so the
// same text has to stand in the accounting file and in the backup's IdFile or IdCustomerQVO for a
// link to be found.
const QString fileGuid = QStringLiteral("f11e0000-0000-1000-8000-000000000001");
const QString customerGuid = QStringLiteral("c0570000-0000-1000-8000-000000000001");

// A header that the check accepts as it stands, so a test changes one member and knows what caused
// a refusal. The JSON types matter as much as the values: appVersion is a real number and rows an
// integer, and the check refuses a header with 1 for the first or 4.0 for the second.
Json header(const char *alias = "quarvo_desk")
{
    return Json{{"guid", "da7ab000-0000-1000-8000-0000000000ff"},
                {"backupDate", "2024-09-01 10:00:00.000"},
                {"appName", "Quarvo Urssaf - Avance Immédiate"},
                {"appAlias", alias},
                {"appVersion", 1.22},
                {"rows", 4},
                {"filename", ""},
                {"path", ""}};
}

// A customer row of a backup file.
Json customerRow(const std::string &key, const std::string &modified, const std::string &lastName)
{
    // Both links are the number -1, which a restore keeps as a number, so a row made here needs
    // nothing in the accounting file. DeletedDate is the text "null", not a JSON null. ModDate is
    // a parameter because the merge compares it with the stored customer's.
    return Json{{"IdKey", key},          {"IdCustomerQVO", -1},
                {"IdFile", -1},          {"AddDate", "2024-01-01 00:00:00.000"},
                {"ModDate", modified},   {"Deleted", false},
                {"DeletedDate", "null"}, {"LastName", lastName},
                {"FirstName", "Anne"},   {"AtpIdClient", ""}};
}

// Adds to the temporary installation what the restore tests share: controllers, backups built in
// memory and direct access to stored customers. The helpers are static and keep nothing between
// calls, so the state a test sees is in the databases and in the controller it made.
class BackupRestoreTest : public BackupTest
{
protected:
    // Tests make a new controller for each restore, so the last error, the progress counts and the
    // committed or rolled back flags belong to that run alone. The alias is the default one of
    // header(), which makes a default backup the application's own.
    static std::shared_ptr<BackupControler> makeControler()
    {
        auto controler = std::make_shared<BackupControler>();
        controler->appAlias = QStringLiteral("quarvo_desk");
        return controler;
    }

    static QString text(const Json &document) { return QString::fromStdString(document.dump()); }

    // A backup whose first customer holds arrays nested in one another: with the customer
    // object, `depth` levels below the customer array.
    static QString nestedBackup(int depth)
    {
        // The customer object is itself one of the levels, hence depth - 1 brackets: a depth of 62
        // gives 61 arrays, and with the top-level object and the customer array the file is 64
        // levels deep. A depth below 2 gives no valid JSON, as Comment would have no value. The
        // text is joined by hand so that no Json value nested 100000 deep has to be built or
        // destroyed.
        const std::string nested =
            std::string(std::size_t(depth - 1), '[') + std::string(std::size_t(depth - 1), ']');
        return QString::fromStdString(R"({"backup": )" + header().dump() +
                                      R"(, "customer": [{"IdKey": "k-deep", "Comment": )" + nested +
                                      "}]}");
    }

    // A stored customer with GUID `key`, changed at `modified`.
    static qint64 storeCustomer(const QString &key, const QDateTime &modified, const QString &name)
    {
        // The three dates get the same moment, but ModDate is the one that decides in a merge. The
        // other fields keep the model's defaults, so a test that reads the customer back should
        // look at its key, name or dates.
        CustomerModel model;
        model.IdKey = key;
        model.LastName = name;
        model.AddDate = modified;
        model.ModDate = modified;
        model.DeletedDate = modified;
        return CustomerUtils::insertAsync(model);
    }

    static QString lastNameOfKey(const QString &key)
    {
        return scalar(QStringLiteral("SELECT LastName FROM CUSTOMER WHERE IdKey = ?"), {key})
            .toString();
    }
};

} // namespace

TEST_F(BackupRestoreTest, theFileCheckAcceptsOwnAndSiblingBackupsOnly)
{
    // The further aliases a caller admits. The application's own alias is a separate argument of
    // the check and needs no place in this list: other tests pass an empty list and their files
    // are still accepted.
    const QStringList kinds = {QStringLiteral("quarvo_compta"), QStringLiteral("quarvo_quotation"),
                               QStringLiteral("rozurorad")};
    // The customer list is there but empty, so the header alone decides whether the file is
    // accepted.
    auto withHeader = [](const Json &backup) {
        return QString::fromStdString(Json{{"backup", backup}, {"customer", Json::array()}}.dump());
    };
    // From here each variant departs from a good header in one respect, except nullTexts, which
    // blanks three members together. A member that is null is accepted and one that is absent is
    // not, as noDate shows. A date that cannot be read passes because it is still a text.
    Json integerVersion = header();
    integerVersion["appVersion"] = 1;
    Json floatRows = header();
    floatRows["rows"] = 4.0;
    Json noDate = header();
    noDate.erase("backupDate");
    Json nullTexts = header("rozurorad");
    nullTexts["guid"] = nullptr;
    nullTexts["filename"] = nullptr;
    nullTexts["appVersion"] = nullptr;
    Json badDate = header();
    badDate["backupDate"] = "hier";
    const struct
    {
        const char *name;
        QString text;
        bool accepted;
    } cases[] = {
        {"own alias", withHeader(header()), true},
        {"accounting program", withHeader(header("quarvo_compta")), true},
        {"quotation program", withHeader(header("quarvo_quotation")), true},
        {"rozurorad", withHeader(header("rozurorad")), true},
        {"null members", withHeader(nullTexts), true},
        {"unreadable date (read as now)", withHeader(badDate), true},
        {"another alias", withHeader(header("quarvo_other")), false},
        {"integer version", withHeader(integerVersion), false},
        {"real row count", withHeader(floatRows), false},
        {"no date", withHeader(noDate), false},
        {"no header", QStringLiteral(R"({"customer": []})"), false},
        {"header not an object", QStringLiteral(R"({"backup": "x"})"), false},
        {"not JSON", QStringLiteral("{\n\"backup\": {"), false},
        {"unreadable file", QStringLiteral("Error"), false},
    };
    for (const auto &testCase : cases) {
        const QString result =
            BackupFile::check(testCase.text, kinds, QStringLiteral("quarvo_desk"));
        // The check answers with the text it was given, unchanged, or with an empty one for a
        // refusal. Comparing the whole text also shows that an accepted backup is not rewritten on
        // its way to the restore.
        EXPECT_EQ(result, testCase.accepted ? testCase.text : QString()) << testCase.name;
    }

    // From a file: a real one, and one that cannot be read.
    const QString path = current.filePath(QStringLiteral("sibling.json"));
    {
        // The inner block destroys the QFile before the check opens the path, which flushes and
        // closes it. Without the block the check could read a file whose bytes are still in the
        // buffer.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withHeader(header("rozurorad")).toUtf8());
    }
    EXPECT_FALSE(
        QCoro::waitFor(BackupFile::loadAndCheck(path, kinds, QStringLiteral("quarvo_desk")))
            .isEmpty());
    // A file that is not there gives the same empty text as a refused one, so a caller has a
    // single condition to test.
    EXPECT_TRUE(
        QCoro::waitFor(BackupFile::loadAndCheck(current.filePath(QStringLiteral("none.json")),
                                                kinds, QStringLiteral("quarvo_desk")))
            .isEmpty());
}

TEST_F(BackupRestoreTest, theFileCheckRefusesABackupNestedTooDeep)
{
    // The top-level object and the customer array are two levels of the limit of 64.
    const struct
    {
        int depth;
        bool accepted;
    } cases[] = {{62, true}, {63, false}, {100000, false}};
    // No further alias is admitted: nestedBackup() carries the application's own, so depth is the
    // one reason left for a refusal.
    const QStringList kinds;
    for (const auto &testCase : cases) {
        const QString backup = nestedBackup(testCase.depth);
        EXPECT_EQ(BackupFile::check(backup, kinds, QStringLiteral("quarvo_desk")).isEmpty(),
                  !testCase.accepted)
            << testCase.depth;
    }

    // As on Windows, whose interface thread has a stack of 1 MB.
    bool refused = false;
    // The backup is built here, on the test's own stack, and copied into the lambda, so that the
    // small stack is used for the check alone. The result is written through a reference and may
    // be read only once wait() has returned.
    QThread *smallStack = QThread::create([&refused, backup = nestedBackup(100000)] {
        refused = BackupFile::check(backup, {}, QStringLiteral("quarvo_desk")).isEmpty();
    });
    // The stack size counts only when set before start(). With 1048576 bytes for 100000 levels
    // there are about 10 bytes for each level, so a check that called itself once per level would
    // overflow the stack long before the end and crash the test.
    smallStack->setStackSize(1024 * 1024);
    smallStack->start();
    ASSERT_TRUE(smallStack->wait(QDeadlineTimer(120000)));
    // A QThread must have finished before it is destroyed, so the deletion comes after the wait.
    delete smallStack;
    EXPECT_TRUE(refused);
}

// The members a restore writes must be lists of objects, customers may not share an IdKey (one
// element would overwrite the other's stored customer, its URSSAF identifier included), and
// each field must have its column's JSON type. Such a file is refused whole by the check, before
// the confirmation and the wipe.
TEST_F(BackupRestoreTest, theFileCheckRefusesMembersThatAreNotListsOfObjectsOrRepeatAKey)
{
    const Json one = customerRow("k-1", "2024-01-01 00:00:00.000", "Un");
    const Json two = customerRow("k-2", "2024-01-01 00:00:00.000", "Deux");
    // An empty key and a null one both count as no key. Such customers are skipped, not compared
    // with one another, so three of them in one list do not make a repeated key.
    Json blankKey = customerRow("", "2024-01-01 00:00:00.000", "Sans clé");
    Json otherBlankKey = blankKey;
    otherBlankKey["IdKey"] = nullptr;
    // The ModDate "hier" is no date but is still a text. The fields whose JSON type is wrong are
    // CivilityCode, a text in place of a number, and Deleted, an object in place of a boolean.
    Json oddFields = customerRow("k-3", "hier", "Trois");
    oddFields["CivilityCode"] = "deux";
    oddFields["Deleted"] = Json::object();
    const Json identity = {{"IdKey", "da7ab000-0000-1000-8000-0000000000ff"},
                           {"AddDate", "2023-05-06 07:08:09.010"}};
    const struct
    {
        const char *name;
        // The braces follow the library's rule: a list whose elements are all pairs starting with
        // a text becomes an object, and another list becomes an array. So {one, two} is an array
        // of rows while {{"IdKey", "k-1"}} is an object. A new case that needs an array of such
        // pairs must say Json::array.
        Json members;
        bool accepted;
    } cases[] = {
        {"lists of objects", {{"customer", {one, two}}, {"database", {identity}}}, true},
        {"no customer member", {{"database", {identity}}}, true},
        {"null members", {{"customer", nullptr}, {"database", nullptr}}, true},
        {"empty lists", {{"customer", Json::array()}, {"database", Json::array()}}, true},
        {"customers without a usable key (skipped)",
         {{"customer", {blankKey, otherBlankKey, blankKey}}},
         true},
        {"fields of other types", {{"customer", {one, oddFields}}}, false},
        {"identity elements sharing a key", {{"database", {identity, identity}}}, true},
        {"counted members of anything", {{"paymentrequest", {42, "x", Json::array()}}}, true},
        {"customer an object", {{"customer", {{"IdKey", "k-1"}}}}, false},
        {"customer an object holding rows", {{"customer", {{"0", one}, {"1", two}}}}, false},
        {"customer a text", {{"customer", "k-1"}}, false},
        {"customer a number", {{"customer", 42}}, false},
        {"database an object", {{"database", identity}}, false},
        {"a number element", {{"customer", {one, 42, two}}}, false},
        {"a text element", {{"customer", {one, "k-2"}}}, false},
        {"a null element", {{"customer", {one, nullptr}}}, false},
        {"a list element", {{"customer", {Json::array({one})}}}, false},
        {"a number identity element", {{"database", {7}}}, false},
        {"two customers of one key",
         {{"customer", {one, two, customerRow("k-1", "2025-01-01 00:00:00.000", "Autre")}}},
         false},
    };
    for (const auto &testCase : cases) {
        // The header goes in first and the members of the case beside it, at the top level. An
        // ordered_json keeps that order when written, so the check meets the header before the
        // lists.
        Json document = {{"backup", header()}};
        for (const auto &[name, value] : testCase.members.items())
            document[name] = value;
        const QString backup = text(document);
        // The rules come from a controller, as they tell which fields a restore writes and the
        // JSON type of each. They are what refuses the case with fields of other types.
        EXPECT_EQ(BackupFile::checkWithHeader(backup.toUtf8(), {}, QStringLiteral("quarvo_desk"),
                                              makeControler()->restoredFields())
                      .accepted(),
                  testCase.accepted)
            << testCase.name;
    }
}

// A text is as long as it is once read: one written with its quotes and control characters
// escaped, and characters of two bytes, of the longest a backup holds passes the check; one
// byte more is refused, the record and the field named, also in a member only counted. (Checked
// at a lower limit; the application's own is never below what it stores.)
TEST_F(BackupRestoreTest, theLongestTextIsCountedAsItIsOnceRead)
{
    // Someone who lowers the limit for texts below the length the accounting link allows stops the
    // build here. Otherwise a backup could hold a text that its own restore refuses.
    static_assert(BackupFieldRules::anyTextBytes >= QuarvoCompta::lengthLimit);
    BackupFieldRules rules = makeControler()->restoredFields();
    // The longest text below is exactly 1000 bytes once read but takes 1600 in the file, so a
    // check that counted the bytes as written would refuse it.
    rules.textBytes = 1000;
    // 100 + 100 + 2 x 100 + 600 bytes once read, 100 x 2 + 100 x 6 + 2 x 100 + 600 written.
    const std::string longest = std::string(100, '"') + std::string(100, '\x01') +
                                QString(100, u'é').toStdString() + std::string(600, 'a');
    const struct
    {
        const char *name;
        const char *member;
        std::string text;
        QString refusal; // "": accepted
    } cases[] = {
        {"a name of the longest", "customer", longest, {}},
        {"a name one byte longer", "customer", longest + 'a',
         QStringLiteral("la fiche n° 1 de la liste des clients\u00A0: son champ «\u00A0LastName"
                        "\u00A0» dépasse la longueur qu'une sauvegarde admet (1\u202F000 "
                        "octets)")},
        {"a request's name one byte longer", "paymentrequest", longest + '\n',
         QStringLiteral("la fiche n° 1 de la liste des demandes de paiement\u00A0: son champ "
                        "«\u00A0LastName\u00A0» dépasse la longueur qu'une sauvegarde admet "
                        "(1\u202F000 octets)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes into LastName whatever the member is. For the payment request this shows
        // that the limit also holds in a list whose rows are counted and not restored, and for a
        // field that is found by its length alone.
        Json row = customerRow("k-1", "2024-01-01 00:00:00.000", c.text);
        const QByteArray file = QByteArray::fromStdString(
            Json{{"backup", header()}, {c.member, Json::array({row})}}.dump());
        const BackupFile::Checked checked =
            BackupFile::checkWithHeader(file, {}, QStringLiteral("quarvo_desk"), rules);
        EXPECT_EQ(checked.accepted(), c.refusal.isEmpty()) << checked.refusal.toStdString();
        // Being recognised is separate from being accepted: the header is the application's own in
        // each case, even when a field further on refuses the file.
        EXPECT_TRUE(checked.recognised);
        EXPECT_EQ(checked.refusal, c.refusal);
    }
    // A text that is no JSON before a long one is told as such.
    const QByteArray broken = QByteArray::fromStdString(
        R"({"backup": )" + header().dump() + R"(, "customer": [{"IdKey": "k-1" )" +
        R"("LastName": ")" + std::string(1001, 'a') + R"("}]})");
    const BackupFile::Checked checked =
        BackupFile::checkWithHeader(broken, {}, QStringLiteral("quarvo_desk"), rules);
    // The comma missing after "k-1" stands before a text of 1001 bytes, one over the limit. The
    // file must be reported as damaged, since a message about a long field would send the user
    // after the wrong fault.
    EXPECT_FALSE(checked.accepted());
    EXPECT_EQ(checked.refusal, QStringLiteral("le fichier est incomplet ou endommagé"));
}

TEST_F(BackupRestoreTest, aRestoreOfATextNestedTooDeepFailsAndWritesNothing)
{
    openAccounting();
    const auto controler = makeControler();
    // The text goes straight to restore(), without the file check before it, so the restore has to
    // refuse the depth itself and leave a message for the user.
    EXPECT_FALSE(QCoro::waitFor(controler->restore(false, nestedBackup(100000))));
    EXPECT_FALSE(controler->lastError().isEmpty());
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 0);
}

TEST_F(BackupRestoreTest, theHeaderIsReadWholeOrNotAtAll)
{
    BackupInfos infos;
    infos.appName = QStringLiteral("before");
    Json broken = header();
    // In the header appName comes before rows. A reader that stored each member as it met it would
    // already have replaced "before" when it reached the wrong rows, so this order is what makes
    // the test tell the two apart.
    broken["rows"] = "quatre";
    EXPECT_FALSE(infos.fromJson(broken));
    EXPECT_EQ(infos.appName, QStringLiteral("before")) << "nothing is taken from a bad header";

    const BackupInfos read(text(Json{{"backup", header("rozurorad")}}));
    EXPECT_EQ(read.appAlias, QStringLiteral("rozurorad"));
    EXPECT_EQ(read.appVersion, 1.22);
    EXPECT_EQ(read.rows, 4);
    EXPECT_EQ(read.backupDate, at(2024, 9, 1, 10));
}

TEST_F(BackupRestoreTest, customersAreMergedByIdKeyAndModificationDate)
{
    // Both rows must be added before openAccounting(), which closes the builder. The customer's id
    // is kept because the restore has to turn its GUID back into that id.
    accounting->addUserFile().set(QStringLiteral("IdKey"), fileGuid).insert();
    const qint64 comptaCustomer =
        accounting->addCustomer().set(QStringLiteral("IdKey"), customerGuid).insert();
    openAccounting();
    // The stored date that three customers share. The file's row replaces the stored one only when
    // its date is strictly later: k-older is one millisecond later in the file and is replaced,
    // k-newer is a day earlier and k-equal is the same, so both stay as stored.
    const QDateTime march = at(2024, 3, 1, 12);
    storeCustomer(QStringLiteral("k-older"), march, QStringLiteral("Stored older"));
    storeCustomer(QStringLiteral("k-newer"), march, QStringLiteral("Stored newer"));
    storeCustomer(QStringLiteral("k-equal"), march, QStringLiteral("Stored equal"));

    Json linked = customerRow("k-linked", "2024-03-01 12:00:00.000", "Linked");
    linked["IdFile"] = fileGuid.toStdString();
    linked["IdCustomerQVO"] = customerGuid.toStdString();
    // Two links that find no row: a GUID the accounting file does not hold becomes -1, while a
    // plain number such as 55 is not looked up and is written as it is.
    Json unknownLinks = customerRow("k-unknown-links", "2024-03-01 12:00:00.000", "Unknown");
    unknownLinks["IdFile"] = "f11e0000-0000-1000-8000-0000000000aa";
    unknownLinks["IdCustomerQVO"] = 55;
    const Json document = {
        {"backup", header()},
        {"customer", Json::array({customerRow("k-older", "2024-03-01 12:00:00.001", "File older"),
                                  customerRow("k-newer", "2024-02-29 12:00:00.000", "File newer"),
                                  customerRow("k-equal", "2024-03-01 12:00:00.000", "File equal"),
                                  customerRow("k-new", "2024-01-01 00:00:00.000", "File new"),
                                  linked, unknownLinks})},
        {"database", Json::array()},
    };
    const auto controler = makeControler();

    EXPECT_TRUE(QCoro::waitFor(controler->restore(false, text(document))));

    EXPECT_EQ(lastNameOfKey(QStringLiteral("k-older")), QStringLiteral("File older"));
    EXPECT_EQ(lastNameOfKey(QStringLiteral("k-newer")), QStringLiteral("Stored newer"));
    EXPECT_EQ(lastNameOfKey(QStringLiteral("k-equal")), QStringLiteral("Stored equal"));
    EXPECT_EQ(lastNameOfKey(QStringLiteral("k-new")), QStringLiteral("File new"));
    // Three customers were stored and the file adds three new keys, k-new, k-linked and
    // k-unknown-links. The three keys present on both sides add no row, which makes 6.
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 6);
    // The LIKE pattern matches k-unknown-links but not k-linked, which ends in "linked" and is
    // named apart. The sort puts k-linked at index 0 and k-unknown-links at index 1, and the
    // checks below rely on it.
    const QList<RowMap> links = sqlite::connection().query(QStringLiteral(
        "SELECT IdKey, IdFile, IdCustomerQVO FROM CUSTOMER WHERE IdKey LIKE 'k-%links' "
        "OR IdKey = 'k-linked' ORDER BY IdKey"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].value(u"IdFile").toLongLong(), 1);
    EXPECT_EQ(links[0].value(u"IdCustomerQVO").toLongLong(), comptaCustomer);
    EXPECT_EQ(links[1].value(u"IdFile").toLongLong(), -1) << "an unknown GUID";
    EXPECT_EQ(links[1].value(u"IdCustomerQVO").toLongLong(), 55) << "a number is kept";
    EXPECT_TRUE(controler->lastError().isEmpty());
}

TEST_F(BackupRestoreTest, theIdentityRowTakesTheValuesOfTheFile)
{
    openAccounting();
    const Json document = {
        {"backup", header()},
        {"database", Json::array({Json{{"IdKey", "da7ab000-0000-1000-8000-0000000000ff"},
                                       {"AddDate", "2023-05-06 07:08:09.010"},
                                       {"ModDate", "2023-05-07 07:08:09.010"}}})},
    };
    EXPECT_TRUE(QCoro::waitFor(makeControler()->restore(false, text(document))));
    // The whole table is compared, not one field: there is still a single row and its Id is still
    // 1, so the restore changed the existing row instead of adding a second.
    EXPECT_EQ(
        snapshot(QStringLiteral("DATABASE")),
        QStringList{QStringLiteral(
            "Id=qlonglong:1; IdKey=QString:da7ab000-0000-1000-8000-0000000000ff; "
            "AddDate=QString:2023-05-06 07:08:09.010; ModDate=QString:2023-05-07 07:08:09.010")});
}

TEST_F(BackupRestoreTest, anIdentityElementWithoutAUsableKeyLeavesTheIdentityRowAsItIs)
{
    openAccounting();
    const QStringList before = snapshot(QStringLiteral("DATABASE"));
    ASSERT_EQ(before.size(), 1);
    const Json dates = {{"AddDate", "2023-05-06 07:08:09.010"},
                        {"ModDate", "2023-05-07 07:08:09.010"}};
    // Gives the two dates plus one member. The dates differ from those of the row in place, so an
    // element wrongly applied without its key would show in the snapshot.
    auto element = [&](const char *key, const Json &value) {
        Json row = dates;
        row[key] = value;
        return row;
    };
    const struct
    {
        const char *name;
        Json element;
    } cases[] = {
        {"no IdKey", dates},
        {"a null IdKey", element("IdKey", nullptr)},
        {"a blank IdKey", element("IdKey", " ")},
        {"the text null", element("IdKey", "null")},
    };
    for (const auto &testCase : cases) {
        const Json document = {{"backup", header()}, {"database", Json::array({testCase.element})}};
        // An element without a usable key is passed over and the restore still succeeds. The cases
        // run on one database, and each can be compared with the same snapshot because none of
        // them may change it.
        EXPECT_TRUE(QCoro::waitFor(makeControler()->restore(false, text(document))))
            << testCase.name;
        EXPECT_EQ(snapshot(QStringLiteral("DATABASE")), before) << testCase.name;
    }

    // A key, or any other field, of another JSON type than its column's refuses the file whole.
    Json misdated = element("IdKey", "da7ab000-0000-1000-8000-0000000000ff");
    misdated["AddDate"] = 17;
    for (const Json &wrong : {element("IdKey", 42), misdated}) {
        const Json document = {{"backup", header()}, {"database", Json::array({wrong})}};
        EXPECT_FALSE(QCoro::waitFor(makeControler()->restore(false, text(document))));
        EXPECT_EQ(snapshot(QStringLiteral("DATABASE")), before);
    }

    // Beside a usable element, which is restored.
    const Json usable = element("IdKey", "da7ab000-0000-1000-8000-0000000000ff");
    // The element without a key comes first, so the restore must go on to the next one after
    // skipping it, not stop at the first.
    const Json document = {{"backup", header()}, {"database", Json::array({dates, usable})}};
    EXPECT_TRUE(QCoro::waitFor(makeControler()->restore(false, text(document))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT IdKey FROM DATABASE WHERE Id = 1")).toString(),
              QStringLiteral("da7ab000-0000-1000-8000-0000000000ff"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ModDate FROM DATABASE WHERE Id = 1")).toString(),
              QStringLiteral("2023-05-07 07:08:09.010"));
}

TEST_F(BackupRestoreTest, theWipeEmptiesTheSevenSettingTablesAndSettingsFallBackToDefaults)
{
    openAccounting();
    SettingData changed;
    changed.company.numnova = QStringLiteral("SAP123456789");
    changed.customer.showAll = false;
    changed.userInterface.datepickercalendartype = YearPeriods::year;
    changed.searchRequest.showunvalidperioddatemsg = false;
    ASSERT_TRUE(changed.save());
    // A row in a table next to the wiped ones, written directly in SQL. It must survive, which
    // shows that the wipe goes by its list of tables and not by their common prefix.
    exec(QStringLiteral("INSERT INTO OBJECT_VAL_MEMO (IdKey, IdFile, IdClass, IdAttribute, Value) "
                        "VALUES ('memo-1', -1, 1, 1, 'kept')"));
    storeCustomer(QStringLiteral("k-kept"), at(2024, 3, 1), QStringLiteral("Kept"));
    const Json document = {
        {"backup", header()},
        {"customer", Json::array({customerRow("k-new", "2024-01-01 00:00:00.000", "New")})},
    };

    EXPECT_TRUE(QCoro::waitFor(makeControler()->restore(true, text(document))));

    // The names come from the list in BackupNames, so a table added there is checked here without
    // a change to the loop.
    for (const char *table : BackupNames::wipedTables())
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(count(QStringLiteral("OBJECT_VAL_MEMO")), 1) << "only the seven tables are wiped";
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 2) << "customers are merged, never wiped";

    // What the entry point runs after every restore.
    dbObject::releaseStatements();
    database::updateTable();
    database::initComboBox();
    // A new object is loaded, so its values can come from the store or from the defaults but not
    // from what was set in memory before the restore.
    SettingData reloaded;
    reloaded.load();
    const SettingData defaults;
    EXPECT_EQ(reloaded.company.numnova, defaults.company.numnova);
    EXPECT_EQ(reloaded.customer.showAll, defaults.customer.showAll);
    EXPECT_EQ(reloaded.userInterface.datepickercalendartype,
              defaults.userInterface.datepickercalendartype);
    EXPECT_EQ(reloaded.searchRequest.showunvalidperioddatemsg,
              defaults.searchRequest.showunvalidperioddatemsg);
}

TEST_F(BackupRestoreTest, aBackupRestoredIntoAFreshDatabaseGivesBackTheSameCustomers)
{
    // The order matters: the accounting rows are written while the builder is open,
    // openAccounting() then closes it and links its file, and the own rows come last.
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    FakeFileDialogService dialogs;
    const QString path = current.filePath(QStringLiteral("roundtrip.json"));
    // The backup is written where the dialog's answer says. The "b.json" passed to backup() below
    // does not decide the place, and the file is read back from this path.
    dialogs.choices = {path};
    auto backup = makeControler();
    backup->fileDialogs = &dialogs;
    ASSERT_TRUE(QCoro::waitFor(backup->backup(QStringLiteral("b.json"), {})));
    const QString customersSql = QStringLiteral("SELECT * FROM CUSTOMER ORDER BY IdKey");
    // Ids are left out because a new database numbers its rows afresh, and the sort by IdKey makes
    // the order independent of them. The loop takes each row by value since it removes a column
    // from it.
    auto withoutIds = [&] {
        QStringList rows;
        for (RowMap row : sqlite::connection().query(customersSql)) {
            row.remove(QStringLiteral("Id"));
            QStringList values;
            for (const RowMap::Column column : row)
                values.append(column.name + u'=' + column.value.toString());
            rows.append(values.join(u';'));
        }
        return rows;
    };
    const QStringList before = withoutIds();
    // Without this the comparison at the end would also hold between two empty lists.
    ASSERT_EQ(before.size(), 2);

    // A new installation: the own database made again from nothing.
    dbObject::releaseStatements();
    // The statements are released first, then the connection is closed, and the file is removed
    // last. A file still open cannot be removed on Windows, and elsewhere the old connection would
    // go on using the deleted file.
    sqlite::database.reset();
    ASSERT_TRUE(QFile::remove(ownDatabaseFile()));
    sqlite::databaseInitialise(DatabaseFile::fileName());
    database::checkTable();
    database::updateTable();
    ASSERT_EQ(count(QStringLiteral("CUSTOMER")), 0);

    const QString checked =
        QCoro::waitFor(BackupFile::loadAndCheck(path, {}, QStringLiteral("quarvo_desk")));
    ASSERT_FALSE(checked.isEmpty());
    const auto restore = makeControler();
    EXPECT_TRUE(QCoro::waitFor(restore->restore(false, checked)));

    EXPECT_EQ(withoutIds(), before);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0) << "requests are not restored";
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST_DETAIL")), 0);
    // The total is 2 + 1 + 2 + 1 = 6, but the count ends at 3, two customers and the identity row.
    // After a successful restore the count may therefore stay below the total, and code that shows
    // progress must not wait for the two to meet.
    EXPECT_EQ(restore->progressTotal(), 6) << "two customers, one request, two lines, identity";
    EXPECT_EQ(restore->progressCount(), 3) << "the requests and lines are counted, not read";
}

// A restore that fails part-way, after the wipe and hundreds of written rows, is undone as a
// whole: every table and setting is as it was before the restore began.
TEST_F(BackupRestoreTest, aRestoreThatFailsPartWayLeavesEveryTableAsItWas)
{
    openAccounting();
    SettingData settings;
    settings.company.numnova = QStringLiteral("SAP123456789");
    ASSERT_TRUE(settings.save());
    // This key is also in the file, with a later date, so the restore replaces the stored row
    // before it fails. The undo is thus tested on a changed row as well as on added ones; k-kept,
    // absent from the file, covers a row left alone.
    storeCustomer(QStringLiteral("k-5"), at(2024, 1, 1), QStringLiteral("Stored five"));
    storeCustomer(QStringLiteral("k-kept"), at(2024, 1, 1), QStringLiteral("Kept"));
    // Makes SQLite itself refuse one insert in the middle of the work. The file is well formed, so
    // nothing before the writing can stop it.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CUSTOMER "
                        "WHEN NEW.LastName = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Json rows = Json::array();
    for (int index = 0; index < 300; ++index)
        rows.push_back(customerRow("k-" + std::to_string(index), "2025-01-01 00:00:00.000",
                                   index == 250 ? "Refused" : "Nom " + std::to_string(index)));
    const Json document = {{"backup", header()}, {"customer", rows}, {"database", Json::array()}};

    // The second pass starts from what the first left, so it also shows that a new restore can
    // begin after one that was undone.
    for (const bool wipe : {true, false}) {
        SCOPED_TRACE(wipe ? "with the wipe" : "without the wipe");
        const QStringList before = everyTable();
        const auto controler = makeControler();
        // A list and not a flag: the comparison below then shows that the callback ran exactly
        // once, with false.
        QList<bool> completed;
        int reported = 0;
        controler->progressCallback = [&](int count, int) { reported = count; };
        controler->completedCallback = [&](bool success, const QString &path) {
            completed.append(success);
            EXPECT_TRUE(path.isEmpty());
        };

        EXPECT_FALSE(QCoro::waitFor(controler->restore(wipe, text(document))));

        EXPECT_EQ(completed, QList<bool>{false});
        // The message counts from one while the loop counts from zero: index 250 is record 251,
        // and 250 records had been reported before it.
        EXPECT_EQ(
            controler->lastError(),
            QStringLiteral("la base de données a refusé la fiche n° 251 de la liste des clients"));
        EXPECT_EQ(reported, 250) << "the rows before it were written, then undone";
        EXPECT_EQ(everyTable(), before);
        EXPECT_EQ(lastNameOfKey(QStringLiteral("k-5")), QStringLiteral("Stored five"));
    }

    // The same file without the refused row restores whole afterwards.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // The document is the one used above, and with the trigger gone its record 251 goes in too.
    // Its 300 customers include k-5, which replaces the stored one, and k-kept stays beside them:
    // 301.
    EXPECT_TRUE(QCoro::waitFor(makeControler()->restore(true, text(document))));
    EXPECT_EQ(count(QStringLiteral("CUSTOMER")), 301);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
}

// Killed while it writes, the wipe and two slices of rows done: the next start finds every
// table as it was before the restore began, and knows a restore was undone (once).
TEST_F(BackupRestoreTest, aRestoreKilledPartWayIsUndoneAtTheNextStart)
{
    openAccounting();
    SettingData settings;
    settings.company.numnova = QStringLiteral("SAP123456789");
    ASSERT_TRUE(settings.save());
    storeCustomer(QStringLiteral("k-5"), at(2024, 1, 1), QStringLiteral("Stored five"));
    Json rows = Json::array();
    for (int index = 0; index < 300; ++index)
        rows.push_back(customerRow("k-" + std::to_string(index), "2025-01-01 00:00:00.000",
                                   "Nom " + std::to_string(index)));
    const QString backup = current.filePath(QStringLiteral("killed.json"));
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(
            Json{{"backup", header()}, {"customer", rows}, {"database", Json::array()}}.dump()));
    }
    // Taken before the file is handed over, so it describes the state the child starts from.
    const QStringList before = everyTable();
    // The child is "a previous run": this process lets the file go as a closing one does.
    dbObject::releaseStatements();
    sqlite::database.reset();

    QString failure;
    // The child is stopped after 128 rows, two slices of 64, with the wipe already done. The
    // failure text says why when the child could not be brought to that point.
    ASSERT_TRUE(killRestorePartWay(ownDatabaseFile(), accountingPath, backup, 128, &failure))
        << failure.toStdString();
    // SQLite keeps the former pages in this journal while a transaction is open and removes it or
    // clears it at the end. Finding it shows that the kill fell inside the transaction, without
    // which the test would prove nothing about the undo.
    EXPECT_TRUE(QFile::exists(ownDatabaseFile() + QStringLiteral("-journal")))
        << "the child was killed inside its transaction";

    // The next start.
    sqlite::databaseInitialise(DatabaseFile::fileName());
    // SQLite plays the journal back when the file is next read, which restores the tables. The
    // call also reports that a restore was interrupted, so the user can be told, and the second
    // call below must answer false.
    EXPECT_TRUE(RestoreTransaction::undoInterrupted(*sqlite::database));
    EXPECT_EQ(everyTable(), before);
    EXPECT_FALSE(RestoreTransaction::undoInterrupted(*sqlite::database)) << "told once";
}

// A restore runs in slices, the event loop turning between them; cancelled part-way (its
// dialog's cancel), it is rolled back at its next slice and says so.
TEST_F(BackupRestoreTest, aRestoreCancelledPartWayIsRolledBackAtItsNextSlice)
{
    openAccounting();
    storeCustomer(QStringLiteral("k-kept"), at(2024, 3, 1), QStringLiteral("Kept"));
    const QStringList before = everyTable();
    Json rows = Json::array();
    for (int index = 0; index < 2000; ++index)
        rows.push_back(customerRow("k-" + std::to_string(index), "2024-01-01 00:00:00.000",
                                   "Nom " + std::to_string(index)));
    const Json document = {{"backup", header()}, {"customer", rows}};
    auto controler = makeControler();
    int ticks = 0;
    QTimer timer;
    // An interval of zero fires at each turn of the event loop, so the ticks count how often the
    // restore gave control back.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    int ticksAtFirstRow = -1;
    int ticksAtLastRow = -1;
    int lastRow = 0;
    // The callback is stored in the controller, so holding the shared pointer in it would make the
    // controller own itself and never be destroyed. The plain pointer stays valid as controler
    // lives until the end of the test.
    BackupControler *running = controler.get();
    controler->progressCallback = [&ticks, &ticksAtFirstRow, &ticksAtLastRow, &lastRow,
                                   running](int count, int) {
        if (count == 1)
            ticksAtFirstRow = ticks;
        ticksAtLastRow = ticks;
        lastRow = count;
        // The cancel is asked for from inside a slice, which runs on to its end before the request
        // is looked at. At most 64 more rows may follow, so the last count must be below 565, far
        // from the 2000 of the file.
        if (count == 500)
            running->cancel();
    };
    QCoro::Task<bool> restore = controler->restore(false, text(document));

    // The task can be moved but not copied, and waitFor() turns the event loop until it ends,
    // which also lets the timer above fire.
    EXPECT_FALSE(QCoro::waitFor(std::move(restore)));
    EXPECT_GT(ticksAtLastRow, ticksAtFirstRow) << "timers fire between slices of rows";
    EXPECT_LT(lastRow, 500 + 64 + 1) << "stopped at the next slice";
    // A cancelled restore has to say that it was rolled back and not committed. The comparison of
    // all tables below then confirms it against the database itself.
    EXPECT_TRUE(controler->rolledBack());
    EXPECT_FALSE(controler->committed());
    EXPECT_EQ(controler->lastError(), QStringLiteral("la restauration a été annulée"));
    EXPECT_EQ(everyTable(), before) << "every row written is undone";
}
