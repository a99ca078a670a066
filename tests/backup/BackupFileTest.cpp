// The backup text and file: byte layout, header, links as GUIDs, cancel, failed writes.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/backup/BackupControler.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/failures/OutsideFailure.h"
#include "tests/backup/BackupFixture.h"
#include "tests/backup/BackupScenario.h"
#include "tests/support/fakes/FakeFileDialogService.h"
#include "tests/support/fakes/FullDiskFileDialogs.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Expected text for the BackupScenario rows, compared character for character once the dates of
// the run have become "<now>", so a changed column, order or space shows up. Links come out as
// GUIDs: the first customer's IdCustomerQVO is one, while the customer "own-key-unlinked" keeps
// the plain number 2. "rows" is 12 although the arrays hold only 2 + 1 + 2 + 1 = 6, because it
// also counts accounting rows that are loaded and not written. The identity row at the end keeps
// its fixed ModDate.
const char *const goldenText =
    "{\n"
    R"("backup": {"guid":"da7ab000-0000-1000-8000-000000000001","backupDate":"<now>",)"
    R"("appName":"Quarvo Urssaf - Avance Immédiate","appAlias":"quarvo_desk",)"
    R"("appVersion":1.22,"rows":12,"filename":"","path":""}, )"
    "\n"
    R"("customer": [)"
    R"({"IdKey":"c0570000-0000-1000-8000-000000000001",)"
    R"("IdCustomerQVO":"c0570000-0000-1000-8000-000000000001",)"
    R"("IdFile":"f11e0000-0000-1000-8000-000000000001","AddDate":"2024-05-17 09:30:00.000",)"
    R"("ModDate":"<now>","Deleted":false,"DeletedDate":"2024-05-17 09:30:00.000",)"
    R"("Civility":"Madame","CivilityCode":2,"LastName":"Lefèvre","UseName":"",)"
    R"("FirstName":"Zoé \"Zaza\"","DateOfBirth":"1985-03-02 00:00:00.000",)"
    R"("CountryCodeOfBirth":"99100","CountryOfBirth":"FRANCE","DepartmentCodeOfBirth":"",)"
    R"("DepartmentOfBirth":"","CityPostCodeOfBirth":"","CityCodeOfBirth":"","CityOfBirth":"",)"
    R"("Phone":"","Email":"","AddressNo":"","AddressRepeatIndex":"",)"
    R"("AddressRepeatIndexCode":"","AddressType":"","AddressTypeCode":"",)"
    R"("Address":"des Lilas","AddressComplement":"","AddressName":"","Country":"FRANCE",)"
    R"("CityCode":"","City":"Paris 11e","PostCode":"75011","CountryCode":"99100",)"
    R"("BankHolder":"","BankBIC":"","BankIBAN":"",)"
    R"("AtpIdClient":"0a1b2c3d-0000-4000-8000-000000000001",)"
    R"("AtpRegistrationDate":"2024-05-17 09:30:00.000","Comment":"","AtpAccountingId":1,)"
    R"("AtpAccountingKey":"","AtpAccountingCode":"","AtpAccountingName":"",)"
    R"("AtpAccountingForeName":"","AtpAccountingCompanyName":""}, )"
    R"({"IdKey":"own-key-unlinked","IdCustomerQVO":2,)"
    R"("IdFile":"f11e0000-0000-1000-8000-000000000001","AddDate":"2024-06-01 08:00:00.000",)"
    R"("ModDate":"<now>","Deleted":false,"DeletedDate":"2024-06-01 08:00:00.000",)"
    R"("Civility":"","CivilityCode":1,"LastName":"Martin","UseName":"","FirstName":"Paul",)"
    R"("DateOfBirth":"1950-01-31 00:00:00.000","CountryCodeOfBirth":"99100",)"
    R"("CountryOfBirth":"FRANCE","DepartmentCodeOfBirth":"","DepartmentOfBirth":"",)"
    R"("CityPostCodeOfBirth":"","CityCodeOfBirth":"","CityOfBirth":"","Phone":"","Email":"",)"
    R"("AddressNo":"","AddressRepeatIndex":"","AddressRepeatIndexCode":"","AddressType":"",)"
    R"("AddressTypeCode":"","Address":"","AddressComplement":"","AddressName":"",)"
    R"("Country":"FRANCE","CityCode":"","City":"","PostCode":"","CountryCode":"99100",)"
    R"("BankHolder":"","BankBIC":"","BankIBAN":"","AtpIdClient":"",)"
    R"("AtpRegistrationDate":"2024-06-01 08:00:00.000","Comment":"porte\\code 12",)"
    R"("AtpAccountingId":2,"AtpAccountingKey":"","AtpAccountingCode":"",)"
    R"("AtpAccountingName":"","AtpAccountingForeName":"","AtpAccountingCompanyName":""}], )"
    "\n"
    R"("paymentrequest": [)"
    R"({"IdKey":"9e000000-0000-1000-8000-000000000001",)"
    R"("IdCustomer":"c0570000-0000-1000-8000-000000000001",)"
    R"("IdInvoice":"d0c00000-0000-1000-8000-000000000001",)"
    R"("IdFile":"f11e0000-0000-1000-8000-000000000001","AddDate":"2024-07-01 08:00:00.000",)"
    R"("ModDate":"<now>","Deleted":false,"DeletedDate":"2024-07-01 08:00:00.000",)"
    R"("RequestNumber":1,"RequestSend":true,"RequestSendDate":"2024-07-03 10:00:00.000",)"
    R"("AtpIdDemandePaiement":"DP-0001","AtpIdClient":"0a1b2c3d-0000-4000-8000-000000000001",)"
    R"("AtpIdTiersFacturation":"","CustomerDateOfBirth":"1985-03-02 00:00:00.000",)"
    R"("InvoiceNo":"FA00001","InvoiceDate":"2024-06-30 00:00:00.000",)"
    R"("BeginDate":"2024-06-01 00:00:00.000","EndDate":"2024-06-30 00:00:00.000",)"
    R"("AdvanceDate":"2024-06-15 00:00:00.000","AdvanceAmount":0.0,"InvoiceAmountHT":100.0,)"
    R"("InvoiceAmountTTC":120.5,"CodeServiceType":"10","CodeActivity":"","StatusCode":"10",)"
    R"("StatusLabel":"Intégrée","TransfertAmount":60.25,)"
    R"("TransfertDate":"2024-08-01 00:00:00.000","RejectCode":"","RejectComment":"",)"
    R"("Comment":"","AtpInvoiceKey":"d0c00000-0000-1000-8000-000000000001"}], )"
    "\n"
    R"("paymentrequestdetail": [)"
    R"({"IdKey":"9d000000-0000-1000-8000-000000000001",)"
    R"("IdRequest":"9e000000-0000-1000-8000-000000000001",)"
    R"("IdInvoiceDetail":"11e00000-0000-1000-8000-000000000001",)"
    R"("IdFile":"f11e0000-0000-1000-8000-000000000001","AddDate":"2024-07-01 08:00:00.000",)"
    R"("ModDate":"<now>","Deleted":false,"DeletedDate":"2024-07-01 08:00:00.000",)"
    R"("BeginDate":"2024-06-01 00:00:00.000","EndDate":"2024-06-30 00:00:00.000",)"
    R"("CodeServiceType":"10","CodeActivity":"","Quantity":2.0,"Unit":"HEURE",)"
    R"("UnitTTC":30.125,"TotalTTC":60.25,"TotalHT":50.0,"TotalTVA":10.25,"Complement1":"",)"
    R"("Complement2":""}, )"
    R"({"IdKey":"9d000000-0000-1000-8000-000000000002",)"
    R"("IdRequest":"9e000000-0000-1000-8000-000000000001",)"
    R"("IdInvoiceDetail":"11e00000-0000-1000-8000-000000000002",)"
    R"("IdFile":"f11e0000-0000-1000-8000-000000000001","AddDate":"2024-07-01 08:00:00.000",)"
    R"("ModDate":"<now>","Deleted":false,"DeletedDate":"2024-07-01 08:00:00.000",)"
    R"("BeginDate":"2024-06-01 00:00:00.000","EndDate":"2024-06-30 00:00:00.000",)"
    R"("CodeServiceType":"10","CodeActivity":"","Quantity":2.0,"Unit":"HEURE",)"
    R"("UnitTTC":30.125,"TotalTTC":60.25,"TotalHT":50.0,"TotalTVA":10.25,"Complement1":"",)"
    R"("Complement2":""}], )"
    "\n"
    R"("database": [{"IdKey":"da7ab000-0000-1000-8000-000000000001",)"
    R"("AddDate":"2024-01-02 03:04:05.006","ModDate":"2024-01-02 03:04:05.006"}])"
    "\n}";

// The controller the menu entry makes, with this application's identity.
std::shared_ptr<BackupControler> makeControler(FileDialogService *dialogs, double version = 1.22)
{
    auto controler = std::make_shared<BackupControler>();
    // The controller gets a plain pointer: the fake stays with the calling test and has to outlive
    // every backup run through this controller.
    controler->fileDialogs = dialogs;
    controler->appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
    controler->appAlias = QStringLiteral("quarvo_desk");
    // The default of 1.22 is the appVersion that goldenText expects, so changing one means
    // changing the other.
    controler->appVersion = version;
    return controler;
}

// Adds to the base's temporary database the start time of the test and a scripted file dialog.
// GoogleTest builds a new object for each test, so neither the answers nor the recorded requests
// carry over to the next one.
class BackupFileTest : public BackupTest
{
protected:
    // The base constructor has already set up the database when this time is taken. The
    // millisecond subtracted leaves a margin for dates stamped immediately afterwards.
    BackupFileTest() { started = QDateTime::currentDateTime().addMSecs(-1); }

    // The text with the header date and each modification date written during the test
    // (the relinking before a backup stamps the rows it realigns) replaced by "<now>".
    QString withNowDates(const QString &text) const
    {
        // Only these two keys are looked at, so an AddDate stays as written whatever its value.
        // The base method then replaces just the dates that fall within the run, through the group
        // named "date". The raw string needs its own "re" delimiter because the pattern itself
        // contains a parenthesis followed by a quote, which would end a plain raw string early.
        static const QRegularExpression dates(
            QStringLiteral(R"re("(backupDate|ModDate)":"(?<date>[0-9: .-]+)")re"));
        return BackupTest::withNowDates(text, dates, started);
    }

    // Runs a whole backup with the save dialog answering the given path, and returns what the file
    // then holds. A failed backup is recorded with EXPECT, since ASSERT cannot be used in a
    // function that returns a value. The caller therefore still gets a text, which is empty when
    // the file cannot be opened.
    QString runBackup(BackupControler &controler, const QString &path)
    {
        dialogs.choices = {path};
        // waitFor turns an event loop until the coroutine has finished, so timers and callbacks of
        // the test run during the backup, and the file can be read straight afterwards.
        EXPECT_TRUE(QCoro::waitFor(controler.backup(
            BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate()), {})));
        return QString::fromUtf8(fileBytes(path));
    }

    // Lower bound for the dates that count as written during the test.
    QDateTime started;
    FakeFileDialogService dialogs;
};

} // namespace

TEST_F(BackupFileTest, theFileHoldsTheHeaderAndThePiecesByteForByte)
{
    BackupScenario scenario;
    // The accounting rows have to be written before openAccounting, which closes the builder
    // before it links the file.
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const auto controler = makeControler(&dialogs);
    QList<std::pair<bool, QString>> completed;
    // The callback refers to a local list, which works because runBackup returns only once the
    // backup is over. Collecting the calls in a list lets the test check that there was exactly
    // one, not merely that the last one succeeded.
    controler->completedCallback = [&](bool success, const QString &path) {
        completed.append({success, path});
    };

    const QString path = current.filePath(QStringLiteral("backup.json"));
    const QString text = runBackup(*controler, path);

    EXPECT_EQ(withNowDates(text), QString::fromUtf8(goldenText));
    EXPECT_EQ(controler->textSize(), 0) << "the text is released once written";
    EXPECT_EQ(completed, (QList<std::pair<bool, QString>>{{true, path}}));
    EXPECT_TRUE(controler->lastError().isEmpty());
    // The header date is the time of the build, to the millisecond.
    EXPECT_GE(controler->backupInfos.backupDate, started);
}

TEST_F(BackupFileTest, anEmptyDatabaseGivesTheHeaderThreeEmptyArraysAndTheIdentity)
{
    openAccounting();
    // Gives the identity row a known key and known dates, so that the expected text can be spelled
    // out. Dates in January 2024 lie before the start of the test and are therefore not turned
    // into "<now>". With no other row in play, the header announces a single one.
    exec(QStringLiteral(
        "UPDATE [DATABASE] SET [IdKey] = 'e0000000-0000-1000-8000-000000000001', "
        "[AddDate] = '2024-01-01 00:00:00.000', [ModDate] = '2024-01-01 00:00:00.000'"));
    const auto controler = makeControler(&dialogs, 0);

    const QString text = runBackup(*controler, current.filePath(QStringLiteral("empty.json")));

    EXPECT_EQ(withNowDates(text),
              QStringLiteral("{\n"
                             R"("backup": {"guid":"e0000000-0000-1000-8000-000000000001",)"
                             R"("backupDate":"<now>","appName":"Quarvo Urssaf - Avance Immédiate",)"
                             R"("appAlias":"quarvo_desk","appVersion":0.0,"rows":1,)"
                             R"("filename":"","path":""}, )"
                             "\n\"customer\": [], \n\"paymentrequest\": [], \n"
                             "\"paymentrequestdetail\": [], \n"
                             R"("database": [{"IdKey":"e0000000-0000-1000-8000-000000000001",)"
                             R"("AddDate":"2024-01-01 00:00:00.000",)"
                             R"("ModDate":"2024-01-01 00:00:00.000"}])"
                             "\n}"));
}

TEST_F(BackupFileTest, theVersionNumberIsAlwaysWrittenWithADecimalPoint)
{
    const struct
    {
        double version;
        // The trailing comma belongs to the check: it marks the end of the number, so "2.0," would
        // not match a text holding 2.05, and "1.1," would not match 1.10001.
        const char *written;
    } cases[] = {{1.22, "\"appVersion\":1.22,"},
                 {0, "\"appVersion\":0.0,"},
                 {2, "\"appVersion\":2.0,"},
                 {1.1, "\"appVersion\":1.1,"}};
    // The header is turned into text on its own here, without a database or a controller. On a
    // failure the whole header is printed beside the version that went wrong.
    for (const auto &testCase : cases) {
        BackupInfos header;
        header.appVersion = testCase.version;
        EXPECT_TRUE(header.toJsonString().contains(QString::fromLatin1(testCase.written)))
            << header.toJsonString().toStdString();
    }
}

TEST_F(BackupFileTest, theSaveDialogProposesTheFileNameOfTheDay)
{
    EXPECT_EQ(BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate(2025, 3, 14)),
              QStringLiteral("backup_quarvo_desk_20250314.json"));
    // A month and a day below ten check the padding with zeros: 5 January 2024 gives 20240105, so
    // each name has eight digits and names sort by date.
    EXPECT_EQ(BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate(2024, 1, 5)),
              QStringLiteral("backup_quarvo_desk_20240105.json"));

    openAccounting();
    const auto controler = makeControler(&dialogs);
    runBackup(*controler, current.filePath(QStringLiteral("named.json")));
    // ASSERT stops the test here if no dialog was opened, because first() may not be called on an
    // empty list.
    ASSERT_EQ(dialogs.requests.size(), 1);
    const FakeFileDialogService::Request &request = dialogs.requests.first();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.types.label, QStringLiteral("fichier de sauvegarde"));
    EXPECT_EQ(request.types.extensions, QStringList{QStringLiteral("json")});
    EXPECT_EQ(request.suggestedName,
              BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate()));
}

TEST_F(BackupFileTest, noCredentialOfTheUrssafConnectionReachesTheFile)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    // ApiAccess is shared by the whole process. The two values are distinctive enough that finding
    // either in the text can only mean it was copied from here.
    ApiAccess.clientId = QStringLiteral("client-id-7f3e9a");
    ApiAccess.clientSecret = QStringLiteral("client-secret-55c1d2");
    const auto controler = makeControler(&dialogs);

    const QString text = runBackup(*controler, current.filePath(QStringLiteral("secret.json")));
    // Cleared before the checks, since a failing ASSERT leaves the test at once and would
    // otherwise hand these values on to later tests.
    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();

    // Without this check an empty text, which is also what an unreadable file gives, would pass
    // the two searches below.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("client-id-7f3e9a")));
    EXPECT_FALSE(text.contains(QStringLiteral("client-secret-55c1d2")));
}

TEST_F(BackupFileTest, theGaugeCountsEveryLoadedRowButAdvancesOnWrittenRowsOnly)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const auto controler = makeControler(&dialogs);
    QList<std::pair<int, int>> reports;
    // Keeps every report in order, so that the course of the gauge can be checked as well as its
    // end.
    controler->progressCallback = [&](int count, int total) { reports.append({count, total}); };

    runBackup(*controler, current.filePath(QStringLiteral("gauge.json")));

    // Two customers, one request, two lines and the identity row, each counted once: the
    // gauge moves on as they are written, at times several at once.
    ASSERT_FALSE(reports.isEmpty());
    // 2 customers + 1 request + 2 lines + 1 identity row make the 6 written rows, against a total
    // of 12 loaded ones.
    EXPECT_EQ(reports.last(), std::make_pair(6, 12));
    // The total must be 12 from the first report on, and the count must strictly rise: 2 followed
    // by 5 is accepted, 2 followed by 2 is not.
    for (int index = 0; index < reports.size(); ++index) {
        EXPECT_EQ(reports[index].second, 12);
        if (index > 0) {
            EXPECT_GT(reports[index].first, reports[index - 1].first);
        }
    }
    EXPECT_LT(controler->progressCount(), controler->progressTotal())
        << "the accounting rows are counted but not written";
}

TEST_F(BackupFileTest, closingTheDialogDuringTheBuildWritesNothing)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();

    // Cancels at two different moments, because loading and writing the rows are separate stages
    // and each has to notice the request.
    for (const bool duringLoading : {true, false}) {
        SCOPED_TRACE(duringLoading ? "while loading" : "while writing the rows");
        // Both passes share the fixture's fake, so requests recorded in the first would be taken
        // for requests of the second.
        dialogs.requests.clear();
        const auto controler = makeControler(&dialogs);
        if (duringLoading) {
            // The first turn of the event loop after the build started.
            QTimer::singleShot(0, [controler] { controler->cancel(); });
        } else {
            // The controller is captured by reference: a shared pointer copied into a callback
            // that the controller itself stores would keep it alive for ever. The test is for 2 or
            // more, not exactly 2, because the gauge can jump over a value.
            controler->progressCallback = [&](int count, int) {
                if (count >= 2)
                    controler->cancel();
            };
        }
        const QString path = current.filePath(QStringLiteral("cancelled.json"));
        // An answer is ready all the same, so that a backup which went on despite the cancel could
        // write its file and be caught below.
        dialogs.choices = {path};

        EXPECT_FALSE(QCoro::waitFor(controler->backup(QStringLiteral("b.json"), {})));
        EXPECT_TRUE(dialogs.requests.isEmpty()) << "no file is asked for";
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(controler->lastError().isEmpty()) << "a cancel is no failure";
        if (!duringLoading) {
            // Checked in the second pass only, where the cancel comes from a progress report. Six
            // would mean that every row had been written before the build stopped.
            EXPECT_LT(controler->progressCount(), 6) << "the build stops before its last row";
        }
    }
}

TEST_F(BackupFileTest, cancellingTheSaveDialogWritesNothingAndIsNoFailure)
{
    openAccounting();
    const auto controler = makeControler(&dialogs);
    // An empty optional stands for a user who closes the save dialog without choosing. Unlike a
    // cancel during the build, the dialog has been opened by then, hence the one request expected
    // below.
    dialogs.choices = {std::nullopt};
    EXPECT_FALSE(QCoro::waitFor(controler->backup(QStringLiteral("b.json"), {})));
    EXPECT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(controler->lastError().isEmpty());
}

// A damaged page that only the reading of the rows themselves reaches (the overflow of a long
// name, beyond the columns the links and the relinking read): the backup fails with the
// damage, writes nothing, and the own file is from then on kept from every write, as when any
// other read of the application meets a damaged page.
TEST_F(BackupFileTest, aDamagedPageMetWhileTheRowsAreWrittenFailsTheBackupAndIsNoticed)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    // A customer of no accounting file: the relinking leaves it alone.
    exec(QStringLiteral("INSERT INTO [CUSTOMER] ([IdKey], [IdFile], [IdCustomerQVO], [AddDate], "
                        "[ModDate], [Deleted], [LastName]) VALUES ('long', -1, -1, "
                        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 0, ?)"),
         {QString(20000, u'x')});
    // Needed to turn a page number into a position in the file.
    const qint64 pageSize = scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // dbstat is SQLite's own table of the pages in use. If the long name had not spilled over, MIN
    // would give NULL and this value would be 0, which the next check refuses.
    const qint64 overflow =
        scalar(QStringLiteral("SELECT MIN([pageno]) FROM dbstat WHERE [name] = 'CUSTOMER' AND "
                              "[pagetype] = 'overflow'"))
            .toLongLong();
    // Page 1 holds the header and schema of the database. Overwriting it would break the file as a
    // whole, not just the reading of this one name.
    ASSERT_GT(overflow, 1);
    {
        QFile file(ownDatabaseFile());
        // ReadWrite keeps the existing content, whereas WriteOnly would empty the file. Pages are
        // numbered from 1, so page 10 with a page size of 4096 starts at byte 9 * 4096 = 36864.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek((overflow - 1) * pageSize));
        // Covers exactly one page, including the four bytes at its start where SQLite keeps the
        // number of the next overflow page. The block then closes the file, so the bytes have left
        // QFile's buffer before the backup reads.
        ASSERT_EQ(file.write(QByteArray(int(pageSize), char(0x5A))), pageSize);
    }
    const auto controler = makeControler(&dialogs);
    const QString path = current.filePath(QStringLiteral("damaged.json"));
    dialogs.choices = {path};

    EXPECT_FALSE(QCoro::waitFor(controler->backup(QStringLiteral("b.json"), {})));
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    // The damaged file is named, as the failure's dialog shows it.
    EXPECT_EQ(controler->lastError(), OutsideFailure::text(FailureKind::damaged) +
                                          QStringLiteral("\u00A0:\n") +
                                          QDir::toNativeSeparators(ownDatabaseFile()));
    EXPECT_TRUE(OwnDatabaseDamage::found()) << "the own file is noticed as damaged";
}

TEST_F(BackupFileTest, withoutAnAccountingFileTheBackupFailsWithItsReason)
{
    // openAccounting is deliberately not called, so no accounting file is linked. The failure has
    // to come before the save dialog and leave a message, whose wording is not fixed here.
    const auto controler = makeControler(&dialogs);
    EXPECT_FALSE(QCoro::waitFor(controler->backup(QStringLiteral("b.json"), {})));
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_FALSE(controler->lastError().isEmpty());
}

TEST_F(BackupFileTest, aFailingWriteLeavesTheEarlierFileOfTheDayIntact)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const QString path = current.filePath(
        BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate()));
    // Stands in for a backup made earlier the same day under the same name. Its content differs
    // from what the new backup would write, so any replacement shows in the byte comparison.
    const QByteArray earlier = "{\"backup\": {\"appAlias\":\"quarvo_desk\"}, \"customer\": []}";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    FullDiskFileDialogs fullDisk;
    // The text of this scenario runs to several thousand characters, as goldenText shows, so it
    // cannot be written in full under this limit.
    fullDisk.limit = 1024;
    fullDisk.choices = {path};
    const auto controler = makeControler(&fullDisk);
    QList<bool> completed;
    controler->completedCallback = [&](bool success, const QString &) {
        completed.append(success);
    };

    const bool written = QCoro::waitFor(controler->backup(QStringLiteral("b.json"), {}));
    // Restored before anything is checked or read back, so that the checks no longer run under the
    // simulated full disk.
    fullDisk.restore();

    EXPECT_FALSE(written);
    // A failure is reported through the callback too, exactly once.
    EXPECT_EQ(completed, QList<bool>{false});
    EXPECT_EQ(controler->lastError(), QStringLiteral("le disque est plein"))
        << "the reason is shown to the user, in French, never the toolkit's \"Unknown error\"";
    EXPECT_EQ(fileBytes(path), earlier);
    // Only the earlier file may match the pattern: a partly written file left beside it under a
    // name with the same beginning would appear in this list.
    EXPECT_EQ(QDir(current.path()).entryList({QStringLiteral("backup_*")}, QDir::Files),
              QStringList{QFileInfo(path).fileName()});
}

#ifdef Q_OS_UNIX
// Names, birth dates, addresses and bank details: whatever the umask, the backup is readable
// by its user alone, a new file as one that replaces an earlier backup.
TEST_F(BackupFileTest, theBackupFileIsKeptToItsUser)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    // The umask belongs to the whole process, so the previous one is kept for the end. With 022 a
    // file created in the ordinary way gets mode 0644, readable by everyone, which the check below
    // would notice.
    const mode_t previousMask = umask(022);
    const QString replaced = current.filePath(QStringLiteral("earlier.json"));
    {
        QFile file(replaced);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    // Qt gives owner, current user, group and others one hexadecimal digit each, so 0x6644 is mode
    // 0644. The replaced file thus starts out readable by all, and its permissions must not pass
    // to the new backup.
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::Permissions(0x6644)));
    for (const QString &path : {current.filePath(QStringLiteral("fresh.json")), replaced}) {
        SCOPED_TRACE(path.toStdString());
        runBackup(*makeControler(&dialogs), path);
        // Qt also reports the rights of the current user, in the digit 0x0F00, which is masked
        // out. A private file giving 0x6600 becomes 0x6000, just the owner's read and write bits,
        // while 0x6644 would become 0x6044 and fail.
        EXPECT_EQ(QFileInfo(path).permissions() & ~QFileDevice::Permissions(0x0F00),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    umask(previousMask);
}
#endif

TEST_F(BackupFileTest, theEventLoopRunsWhileTheRowsAreWritten)
{
    openAccounting();
    // The recursive query counts i from 1 to 3000 and inserts one customer for each, with keys k-1
    // to k-3000, in a single statement. That makes the writing long enough for the event loop to
    // get its turns.
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO [CUSTOMER] ([IdKey], [IdFile], [IdCustomerQVO], [AddDate], [ModDate], "
        "[Deleted], [LastName]) SELECT printf('k-%d', i), -1, -1, '2024-01-01 00:00:00.000', "
        "'2024-01-01 00:00:00.000', 0, 'Nom ' || i FROM n"));
    const auto controler = makeControler(&dialogs);
    int ticks = 0;
    QTimer timer;
    // A timer with interval 0 fires on each turn of the event loop, so ticks stands still for as
    // long as the loop is blocked.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    // Starts below zero, so the final check also fails if no progress was ever reported.
    int ticksAtLastRow = -1;
    int counted = 0;
    controler->progressCallback = [&](int count, int) {
        counted = count;
        // Overwritten at each report, so what remains is the number of ticks at the last one.
        // Turns of the loop made later, while the file is chosen and saved, are left out.
        ticksAtLastRow = ticks;
    };

    runBackup(*controler, current.filePath(QStringLiteral("large.json")));

    // The 3000 customers plus the identity row.
    EXPECT_EQ(counted, 3001) << "every written row is counted";
    EXPECT_GT(ticksAtLastRow, 0) << "timers fire while the rows are written";
}
