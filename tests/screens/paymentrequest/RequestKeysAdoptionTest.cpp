// Records kept without the GUID of their accounting record (an earlier release, a file without
// GUIDs) take it at the keeper's run on their provider's file when its row is surely theirs and
// no other row carries its GUID; a record whose file lacked its row is looked up again once
// another file is linked or its file may have been written, never at every run in between; a
// run that met the file held is made again at the keeper's next run.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/AccountingKeysAdoption.h"
#include "app/data/settings/SettingData.h"
#include "common/core/database/StoreSchema.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/backup/BackupControler.h"
#include "common/core/backup/BackupNames.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoroTask>
#include <QFile>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

// How many records took a GUID, and how many were looked up in the linked file.
struct AdoptionCounts
{
    int adopted = 0;
    int lookedUp = 0;
    bool operator==(const AdoptionCounts &) const = default;
};

void PrintTo(const AdoptionCounts &counts, std::ostream *out)
{
    *out << "{adopted " << counts.adopted << ", looked up " << counts.lookedUp << '}';
}

std::filesystem::path adoptionFilePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The accounting file and its write-ahead log as last written an hour ago: a later write gives
// them another time.
void writtenAnHourAgo(const QString &path)
{
    for (const QString &file : {path, path + QStringLiteral("-wal")}) {
        if (QFile::exists(file))
            std::filesystem::last_write_time(adoptionFilePath(file),
                                             std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::hours(1));
    }
}

} // namespace

class RequestKeysAdoptionTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        // The attribute store, where what was looked up is remembered, as every own file has it.
        StoreSchema::createMissingTables(*own);
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        invoice = addInvoice(martin.accountingId, {{50, 2, 20}, {30, 1, 10}});
        request = prepare(martin, invoice);
        // Kept as an earlier release kept them: without their records' GUIDs.
        own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [AtpInvoiceKey] = NULL"));
        own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [AtpAccountingKey] = NULL, "
                                    "[AtpAccountingCode] = NULL, [AtpAccountingName] = NULL"));
        addProviderCompany(*accounting);
        // The keeper adopts as the shell wires it; what each run did is kept here.
        AccountingLinkKeeper::shared().keysAdoption = [this]() -> QCoro::Task<bool> {
            const AccountingKeysAdoption::Outcome outcome =
                co_await AccountingKeysAdoption::adopt();
            last = {outcome.adopted, outcome.lookedUp};
            ran = true;
            co_return !outcome.again;
        };
    }
    void TearDown() override
    {
        AccountingLinkKeeper::shared().keysAdoption = nullptr;
        RequestScreenTest::TearDown();
    }

    // The company of this data folder's provider (the settings' NOVA number) in `file`.
    static void addProviderCompany(AccountingDbBuilder &file)
    {
        file.addCompany()
            .registrationNo(QStringLiteral("SAP ") + setting::data->company.numnova)
            .insert();
    }
    static void link(const QString &path)
    {
        ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(path)));
    }
    // One run of the keeper's step, as at a start; what it did.
    AdoptionCounts keeperRun()
    {
        AccountingLinkKeeper::shared().reset();
        return keeperTicks();
    }
    // The keeper's next ticks, as the shell's timer gives them, until its adoption ran; what it
    // did.
    AdoptionCounts keeperTicks()
    {
        last = {};
        ran = false;
        AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
        for (int tick = 0; tick < 4 && !ran; ++tick) {
            keeper.tick();
            EXPECT_TRUE(waitFor([&] { return !keeper.working(); }));
        }
        EXPECT_TRUE(ran) << "the adoption did not run";
        return last;
    }
    QString fileKey(const char *table, qint64 id) const
    {
        return accounting
            ->scalar(
                QStringLiteral("SELECT [IdKey] FROM [%1] WHERE [Id] = ?").arg(QLatin1String(table)),
                {id})
            .toString();
    }
    QString requestKey() const
    {
        return own
            ->query(QStringLiteral("SELECT [AtpInvoiceKey] FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
                    {request.Id})
            .first()
            .valueAt(0)
            .toString();
    }
    QString customerKey() const
    {
        return CustomerUtils::getAsync({.id = martin.local.Id}).AtpAccountingKey;
    }

    RegisteredCustomer martin;
    qint64 invoice = -1;
    PaymentRequestModel request;
    AdoptionCounts last;
    bool ran = false;
};

// Both records take their GUIDs from their provider's file; a later run has nothing left to
// look up.
TEST_F(RequestKeysAdoptionTest, recordsWithARowInTheirProvidersFileTakeItsGuid)
{
    link(accounting->path());
    EXPECT_EQ(keeperRun(), (AdoptionCounts{2, 2}));
    EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
    EXPECT_EQ(customerKey(), fileKey("CUSTOMER", martin.accountingId));
    EXPECT_FALSE(requestKey().isEmpty());

    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0}));
}

// A file of the same provider without their rows: nothing taken, and nothing looked up again
// at the next runs while it stays as it is; the file holding them, once linked, gives them.
TEST_F(RequestKeysAdoptionTest, aRecordThatFoundNoRowIsAdoptedOnceItsFileIsLinked)
{
    const QString elsewhere = current->filePath(QStringLiteral("autre-exercice.db"));
    {
        AccountingDbBuilder file(elsewhere);
        addProviderCompany(file);
    }
    writtenAnHourAgo(elsewhere);
    link(elsewhere);
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 2}));
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0})) << "looked up again in the same file";
    EXPECT_TRUE(requestKey().isEmpty());
    EXPECT_TRUE(customerKey().isEmpty());

    link(accounting->path());
    EXPECT_EQ(keeperRun(), (AdoptionCounts{2, 2}));
    EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
    EXPECT_EQ(customerKey(), fileKey("CUSTOMER", martin.accountingId));
}

// A row that is not surely the record's (another number, another name) gives nothing; once its
// file was written (the row corrected back), that record is looked up again and given, the other
// one, whose row did not change, is not; a record whose own values changed is looked up again
// too.
TEST_F(RequestKeysAdoptionTest, aRecordIsLookedUpAgainOnceItsFileOrItsValuesChanged)
{
    accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = 'FA-AUTRE' "
                                       "WHERE [Id] = ?"),
                        {invoice});
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', "
                                       "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                        {martin.accountingId});
    writtenAnHourAgo(accounting->path());
    link(accounting->path());
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 2}));
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0}));

    // The customer's own name changed: he alone is looked up again (and still differs).
    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [FirstName] = 'Zoé Marie' WHERE [Id] = ?"),
                 {martin.local.Id});
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 1}));

    accounting->execute(
        QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = ? WHERE [Id] = ?"),
        {request.InvoiceNo, invoice});
    EXPECT_EQ(keeperRun(), (AdoptionCounts{1, 1}));
    EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
    EXPECT_TRUE(customerKey().isEmpty());
}

// The records a run read are kept for the next runs while none of their rows is written: a
// record changed through the application's connection, or through another one (a second copy of
// the application), is looked up again at the next run.
TEST_F(RequestKeysAdoptionTest, aRecordWrittenByAnyConnectionIsLookedUpAgain)
{
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', "
                                       "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                        {martin.accountingId});
    link(accounting->path());
    EXPECT_EQ(keeperRun(), (AdoptionCounts{1, 2}));
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0}));

    const std::shared_ptr<SqliteConnection> secondCopy = SqliteConnection::open(own->path());
    secondCopy->execute(
        QStringLiteral("UPDATE [CUSTOMER] SET [FirstName] = 'Zoé Marie' WHERE [Id] = ?"),
        {martin.local.Id});
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 1}));
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0}));

    own->execute(QStringLiteral("UPDATE [CUSTOMER] SET [LastName] = 'Leroy', [FirstName] = "
                                "'Zoé' WHERE [Id] = ?"),
                 {martin.local.Id});
    EXPECT_EQ(keeperRun(), (AdoptionCounts{1, 1}));
    EXPECT_EQ(customerKey(), fileKey("CUSTOMER", martin.accountingId));
}

// Another provider's file holding the very rows gives nothing, and a run on it leaves nothing
// remembered: their own provider's file, linked after, gives them.
TEST_F(RequestKeysAdoptionTest, anotherProvidersFileGivesNothing)
{
    const QString copyPath = current->filePath(QStringLiteral("copie.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    AccountingFileLink::open(copyPath)->execute(
        QStringLiteral("UPDATE [COMPANY] SET [SAP_RegistrationNo] = '912345678'"));
    link(copyPath);
    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 0}));
    EXPECT_TRUE(requestKey().isEmpty());
    EXPECT_TRUE(customerKey().isEmpty());

    link(accounting->path());
    EXPECT_EQ(keeperRun(), (AdoptionCounts{2, 2}));
}

// A customer or an invoice duplicated in the accounting program (another row of another Id
// carrying the same GUID): the GUID tells neither row, and no record takes it, as no backup
// does; the backup made after carries neither.
TEST_F(RequestKeysAdoptionTest, aGuidAnotherRowSharesIsNeverAdopted)
{
    for (const char *table : {"CUSTOMER", "BOOKDOCUMENT"}) {
        const qint64 id =
            QLatin1String(table) == QLatin1String("CUSTOMER") ? martin.accountingId : invoice;
        const QString name = QLatin1String(table);
        accounting->execute(
            QStringLiteral("CREATE TEMP TABLE [QVO_TEST_COPY] AS SELECT * FROM [%1] WHERE [Id] = ?")
                .arg(name),
            {id});
        accounting->execute(QStringLiteral("UPDATE [QVO_TEST_COPY] SET [Id] = (SELECT MAX([Id]) "
                                           "+ 1 FROM [%1])")
                                .arg(name));
        accounting->execute(
            QStringLiteral("INSERT INTO [%1] SELECT * FROM [QVO_TEST_COPY]").arg(name));
        accounting->execute(QStringLiteral("DROP TABLE [QVO_TEST_COPY]"));
    }
    const QString customerGuid = fileKey("CUSTOMER", martin.accountingId);
    const QString invoiceGuid = fileKey("BOOKDOCUMENT", invoice);
    ASSERT_FALSE(customerGuid.isEmpty());
    ASSERT_FALSE(invoiceGuid.isEmpty());
    link(accounting->path());

    EXPECT_EQ(keeperRun(), (AdoptionCounts{0, 2}));
    EXPECT_TRUE(requestKey().isEmpty());
    EXPECT_TRUE(customerKey().isEmpty());

    FakeFileDialogService dialogs;
    const QString backupPath = current->filePath(QStringLiteral("sauvegarde.json"));
    dialogs.choices = {backupPath};
    BackupControler backup;
    backup.fileDialogs = &dialogs;
    backup.appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
    backup.appAlias = QStringLiteral("quarvo_desk");
    ASSERT_TRUE(QCoro::waitFor(backup.backup(
        BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate()), {})));
    const QByteArray written = accountingFileBytes(backupPath);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.contains(customerGuid.toUtf8()));
    EXPECT_FALSE(written.contains(invoiceGuid.toUtf8()));
}

// The accounting program holds its file when the keeper's adoption runs: nothing is taken
// then, and the keeper's next run, once the file is free, makes the pass, not only the next
// start or link.
TEST_F(RequestKeysAdoptionTest, aRunThatMetTheFileHeldIsMadeAtTheKeepersNextRun)
{
    QuarvoCompta::busyTimeoutMs = 300;
    link(accounting->path());
    AccountingLinkKeeper::shared().reset();
    {
        const AccountingFileLock held(accounting->path());
        EXPECT_EQ(keeperTicks(), (AdoptionCounts{0, 0}));
        EXPECT_TRUE(requestKey().isEmpty());
    }
    EXPECT_EQ(keeperTicks(), (AdoptionCounts{2, 2}));
    EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
    EXPECT_EQ(customerKey(), fileKey("CUSTOMER", martin.accountingId));
    QuarvoCompta::busyTimeoutMs = 5000;
}

// What was found missing in a file is looked up again after any write that may have put the
// row back, also one that leaves the file's size and time as they were: one that raised its
// header's change counter, one that started its write-ahead log again at the same size, and
// one whose log was moved into the file within the instant the file was read in (a file system
// whose clock ticks once an hour here, so that no machine is slow enough to leave it).
TEST_F(RequestKeysAdoptionTest, aWriteThatKeepsTheFilesSizeAndTimeIsSeen)
{
    const QString path = accounting->path();
    const auto times = [&] {
        std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> kept;
        for (const QString &file : {path, path + QStringLiteral("-wal")}) {
            if (QFile::exists(file))
                kept.emplace_back(adoptionFilePath(file),
                                  std::filesystem::last_write_time(adoptionFilePath(file)));
        }
        return kept;
    };
    const auto setRef = [&](const QString &reference) {
        accounting->execute(
            QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = ? WHERE [Id] = ?"),
            {reference, invoice});
    };
    const struct
    {
        const char *name;
        const char *journal;
        // Before the first run: the file and its log left as last written an hour ago.
        bool settled;
        // Run before the first run, before the write and after it.
        const char *beforeRun;
        const char *beforeWrite;
        const char *afterWrite;
    } cases[] = {
        {"a write raising the header's counter", "DELETE", true, nullptr, nullptr, nullptr},
        {"the log started again at its size", "WAL", true, nullptr,
         "PRAGMA wal_checkpoint(RESTART)", nullptr},
        {"the log moved into the file within the instant", "WAL", false,
         "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, "PRAGMA wal_checkpoint(TRUNCATE)"},
    };
    const auto run = [&](const char *statement) {
        if (statement)
            accounting->execute(QLatin1String(statement));
    };
    link(path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [AtpInvoiceKey] = NULL"));
        accounting->execute(QStringLiteral("PRAGMA journal_mode = ") + QLatin1String(c.journal));
        // Its row no longer surely the request's: nothing is taken, the request remembered.
        setRef(QStringLiteral("FA-AUTRE"));
        run(c.beforeRun);
        if (c.settled)
            writtenAnHourAgo(path);
        else
            LinkedFileState::settleNs = 3'600'000'000'000;
        keeperRun();
        EXPECT_TRUE(requestKey().isEmpty());

        // The row put back, the file's and its log's times as they were.
        const auto before = times();
        run(c.beforeWrite);
        setRef(request.InvoiceNo);
        run(c.afterWrite);
        for (const auto &[file, time] : before)
            std::filesystem::last_write_time(file, time);
        keeperRun();
        EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
        LinkedFileState::settleNs = 2'000'000'000;
    }
}

// A run that outlives the own file it began on (the application ended while it waited for the
// accounting file, another own file opened since) writes nothing into the one then open.
TEST_F(RequestKeysAdoptionTest, aRunOutlivingItsOwnFileWritesNothingIntoTheNextOne)
{
    link(accounting->path());
    const QString nextPath = current->filePath(QStringLiteral("quarvo_desk-suivant.db"));
    own->execute(QStringLiteral("VACUUM INTO ?"), {nextPath});
    bool started = false;
    AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
    const std::function<QCoro::Task<bool>()> adoption = keeper.keysAdoption;
    keeper.keysAdoption = [&started, adoption] {
        started = true;
        return adoption();
    };
    keeper.reset();
    for (int tick = 0; tick < 4 && !started; ++tick) {
        keeper.tick();
        if (!started) {
            ASSERT_TRUE(waitFor([&] { return !keeper.working(); }));
        }
    }
    ASSERT_TRUE(started) << "the adoption did not start";

    const std::shared_ptr<SqliteConnection> next = SqliteConnection::open(nextPath);
    sqlite::database = next;
    EXPECT_TRUE(waitFor([&] { return ran; }));
    sqlite::database = own;
    const QString keysKept =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM [PAYMENT_REQUEST] WHERE "
                       "IFNULL([AtpInvoiceKey], '') <> '') + (SELECT COUNT(*) FROM [CUSTOMER] "
                       "WHERE IFNULL([AtpAccountingKey], '') <> '')");
    EXPECT_EQ(next->query(keysKept).first().valueAt(0).toInt(), 0);
    EXPECT_EQ(next->query(QStringLiteral("SELECT COUNT(*) FROM [OBJECT_CLASS] WHERE [Name] = ?"),
                          {QStringLiteral("accounting")})
                  .first()
                  .valueAt(0)
                  .toInt(),
              0)
        << "nothing remembered in the next own file";
}
