// Records kept without the GUID of their accounting record (an earlier release, a file without
// GUIDs) take it at the keeper's run on their provider's file when its row is surely theirs; a
// record whose file lacked its row is looked up again once another file is linked or its file
// was written, never at every run in between.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/AccountingKeysAdoption.h"
#include "app/data/settings/SettingData.h"
#include "common/core/database/StoreSchema.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QCoroTask>
#include <QFile>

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
        AccountingLinkKeeper::shared().keysAdoption = [this]() -> QCoro::Task<int> {
            const AccountingKeysAdoption::Outcome outcome =
                co_await AccountingKeysAdoption::adopt();
            last = {outcome.adopted, outcome.lookedUp};
            co_return outcome.adopted;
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
        last = {};
        AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
        keeper.reset();
        for (int tick = 0; tick < 3; ++tick) {
            keeper.tick();
            EXPECT_TRUE(waitFor([&] { return !keeper.working(); }));
        }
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
// file was written (the row corrected back), it is looked up again and given; a record whose
// own values changed is looked up again too.
TEST_F(RequestKeysAdoptionTest, aRecordIsLookedUpAgainOnceItsFileOrItsValuesChanged)
{
    accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = 'FA-AUTRE' "
                                       "WHERE [Id] = ?"),
                        {invoice});
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', "
                                       "[UrssafApiIdClient] = '' WHERE [Id] = ?"),
                        {martin.accountingId});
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
    EXPECT_EQ(keeperRun(), (AdoptionCounts{1, 2}));
    EXPECT_EQ(requestKey(), fileKey("BOOKDOCUMENT", invoice));
    EXPECT_TRUE(customerKey().isEmpty());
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
