// The linked accounting file replaced on disk after it was linked (an accounting program that
// saves by renaming a new file over its own, a restore): "Inscrire" judges the file then at the
// path. Another provider's file or a damaged one gets nobody posted and nothing written, and
// the user is told why; a copy of the same file registers the customer, written into that copy.

#include "tests/screens/customer/RegistrationRoadTest.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include <functional>
#include <optional>

class RegistrationFileReplacedTest : public RegistrationRoadTest
{
protected:
    void SetUp() override
    {
        RegistrationRoadTest::SetUp();
        AccountingProvider::forget();
        WritesAwaitingTheirFile::forgetAll();
        setting::data->company.numnova = QStringLiteral("812345678");
        accounting->addCompany()
            .companyName(QStringLiteral("Services Durand"))
            .registrationNo(QStringLiteral("812345678"))
            .insert();
        ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accounting->path())));
        replacing.emplace(accounting->path());
    }
    void TearDown() override
    {
        RegistrationRoadTest::TearDown();
        AccountingProvider::forget();
    }

    // The file as it was put back, and linked again by the keeper's next run.
    void originalBack()
    {
        replacing->replace(QStringLiteral("retour.db"));
        AccountingLinkKeeper &keeper = AccountingLinkKeeper::shared();
        keeper.reset();
        keeper.tick();
        ASSERT_TRUE(waitFor([&] { return !keeper.working(); }));
        ASSERT_TRUE(QuarvoCompta::connected);
    }
    // The list opened on the file as it was; the file replaced by a copy changed by `change`
    // while it is open; "Inscrire" on Durand, the form confirmed as prefilled: the title and
    // text of the message that ends the road, closed with the list.
    QPair<QString, QString> registerTold(const std::function<void(const QString &)> &change)
    {
        originalBack();
        if (HasFatalFailure())
            return {};
        QuarvoComptaCustomerList *list = open();
        replacing->replace(QStringLiteral("nouveau.db"), change);
        pressRegistrationPart(list, durand, 0);
        if (!customerDialog())
            return {};
        pressOk();
        EXPECT_TRUE(waitFor([] { return topMessage() != nullptr; }));
        const QPair<QString, QString> told{topMessageTitle(), topMessageText()};
        if (ZuDialogButtons *shown = topMessage())
            answer(shown, ModalDialogActionResults::close);
        click(button(list, ModalDialogActionResults::close));
        settle();
        return told;
    }
    QByteArray fileBytes() const { return accountingFileBytes(accounting->path()); }
    qsizetype posts() const
    {
        return server->requests(UrssafTestServer::Endpoint::customer).size();
    }

    std::optional<ReplacedAccountingFile> replacing;
};

// Another provider's file, a copy whose companies cannot be read and a file that is no
// database, each renamed over the linked file while the list is open: nothing is posted, no
// doubt kept, the file put there left byte for byte, the file the connections had open
// unwritten, and the user reads why. An identical copy renamed over it registers Durand,
// written into that copy.
TEST_F(RegistrationFileReplacedTest, inscrireJudgesTheFileRenamedOverTheLinkedOne)
{
    const QStringList durandBefore = durandSnapshot();
    const QString damaged =
        QStringLiteral("(") + OutsideFailure::text(FailureKind::damaged) + QStringLiteral(")");
    const QString anotherProvider = QStringLiteral("Ce fichier comptable est celui de Aide Plus");
    server->enqueue(UrssafTestServer::Endpoint::customer, durandAccepted());
    for (const AccountingFileReplacement &c : refusedReplacements()) {
        SCOPED_TRACE(c.name);
        QByteArray before;
        const auto [title, text] = registerTold([&](const QString &path) {
            c.change(path);
            before = accountingFileBytes(path);
        });
        EXPECT_EQ(title, CustomerRegistration::failureTitle()) << text.toStdString();
        EXPECT_TRUE(text.contains(c.damaged ? damaged : anotherProvider)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("rien n'a été"))) << text.toStdString();
        EXPECT_EQ(posts(), 0);
        const CustomerModel local = localCustomerOf(durand);
        EXPECT_TRUE(local.AtpIdClient.isEmpty());
        EXPECT_FALSE(local.AtpUnconfirmedRegistrationDate.has_value());
        EXPECT_EQ(fileBytes(), before);
    }
    // The file the connections had open (the fixture's builder still has it).
    EXPECT_EQ(durandSnapshot(), durandBefore);

    const auto [title, text] = registerTold([](const QString &) {});
    EXPECT_EQ(title, QStringLiteral("Inscription effectuée\u00A0!!")) << text.toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(AccountingFileLink::open(accounting->path())
                  ->query(QStringLiteral("SELECT [UrssafApiIdClient] FROM [CUSTOMER] WHERE "
                                         "[Id] = ?"),
                          {durand})
                  .value(0)
                  .valueAt(0)
                  .toString(),
              QStringLiteral("urssaf-durand"));
    EXPECT_FALSE(localCustomerOf(durand).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(durandSnapshot(), durandBefore);
}
