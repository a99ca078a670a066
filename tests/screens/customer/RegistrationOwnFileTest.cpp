// A registration URSSAF accepted goes into the accounting customer it was made for, never onto
// another company's customer that has the same Id in a file linked meanwhile.

#include "tests/screens/customer/RegistrationRoadTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"

#include <chrono>

namespace {

// Every UPDATE of a customer of `file` is counted in a table of its own.
void countOwnFileCustomerWrites(AccountingDbBuilder &file)
{
    file.execute(QStringLiteral("CREATE TABLE [QVO_TEST_WRITES] ([Id] INTEGER)"));
    file.execute(QStringLiteral("CREATE TRIGGER [QVO_TEST_CUSTOMER] AFTER UPDATE ON [CUSTOMER] "
                                "BEGIN INSERT INTO [QVO_TEST_WRITES] VALUES (NEW.[Id]); END"));
}

qint64 ownFileCustomerWrites(AccountingDbBuilder &file)
{
    return file.scalar(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]")).toLongLong();
}

} // namespace

class RegistrationOwnFileTest : public RegistrationRoadTest
{
protected:
    void TearDown() override
    {
        AccountingLinkKeeper::shared().owedWrites = {};
        RegistrationRoadTest::TearDown();
    }
};

// The link changes to another company's file while URSSAF's answer is on its way; that file's
// customer of Durand's Id (listed, with its home-service sale) is another one: nothing is
// written onto it, the write stays owed and is made onto Durand once his file is back.
TEST_F(RegistrationOwnFileTest, anOwedRegistrationGoesOntoItsOwnCustomerOnly)
{
    WritesAwaitingTheirFile::forgetAll();
    ApiAccess.transferTimeout = std::chrono::seconds(120);
    AccountingLinkKeeper::shared().owedWrites = {&OwedAccountingWrites::count,
                                                 &OwedAccountingWrites::writeAll};
    countOwnFileCustomerWrites(*accounting);
    const QString otherPath = current->filePath(QStringLiteral("societe-b.db"));
    AccountingDbBuilder other(otherPath);
    const qint64 cleaning = other.addItem().reference(QStringLiteral("MENAGE")).insert();
    const qint64 inserted =
        other.addCustomer()
            .code(QStringLiteral("B-017"))
            .person(QStringLiteral("Madame"), QStringLiteral("Leroy"), QStringLiteral("Anne"))
            .insert();
    other.execute(QStringLiteral("UPDATE [CUSTOMER] SET [Id] = ? WHERE [Id] = ?"),
                  {durand, inserted});
    other.addLine(other.addInvoice().customer(durand).insert()).item(cleaning).insert();
    countOwnFileCustomerWrites(other);
    const QStringList leroy = other.rowSnapshot(QStringLiteral("CUSTOMER"), durand);

    server->holdAnswers(UrssafTestServer::Endpoint::customer);
    server->enqueue(UrssafTestServer::Endpoint::customer,
                    {.body = R"({"idClient":"urssaf-durand"})"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    ASSERT_TRUE(waitFor(
        [&] { return server->requests(UrssafTestServer::Endpoint::customer).size() == 1; }));
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(otherPath)));
    server->releaseAnswers(UrssafTestServer::Endpoint::customer);

    ZuDialogButtons *told = message(CustomerRegistration::incompleteTitle());
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(
        told->messageText()->text().contains(CustomerRegistration::waitingForItsFileText()));
    answer(told, ModalDialogActionResults::close);
    EXPECT_EQ(other.rowSnapshot(QStringLiteral("CUSTOMER"), durand), leroy);
    EXPECT_EQ(ownFileCustomerWrites(other), 0);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, QStringLiteral("urssaf-durand"));
    EXPECT_TRUE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());

    // Durand's file linked again: the keeper's next run writes it there, once.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
    for (int run = 0; run < 2; ++run) {
        AccountingLinkKeeper::shared().reset();
        AccountingLinkKeeper::shared().tick();
        ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
    }
    EXPECT_TRUE(durandSnapshot().contains(QStringLiteral("UrssafApiIdClient=text:urssaf-durand")));
    EXPECT_FALSE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(ownFileCustomerWrites(*accounting), 1);
    EXPECT_EQ(ownFileCustomerWrites(other), 0);
}
