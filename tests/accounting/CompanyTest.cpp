// The start-up copy of the provider's NOVA, SIREN and SIRET numbers from the accounting
// company into the settings.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QList>

#include <functional>

namespace {

class CompanyTest : public AccountingTest
{
protected:
    // Runs the start-up step with `nova` as the current setting; the numbers it saved.
    QList<CompanyRegistrationNumbers> check(const QString &nova, bool *result = nullptr)
    {
        QList<CompanyRegistrationNumbers> saved;
        const bool copied = QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum(
            nova, [&](const CompanyRegistrationNumbers &numbers) {
                saved.append(numbers);
                return true;
            });
        if (result)
            *result = copied;
        EXPECT_EQ(copied, !saved.isEmpty());
        return saved;
    }
};

TEST(CompanyNumbers, TheNovaNumberIsTheRegistrationNumberWithoutSapAndSpaces)
{
    struct Case
    {
        const char *registrationNo;
        const char *nova;
    };
    const Case cases[] = {
        {"SAP 123 456 789", "123456789"},
        {"  SAP123456789  ", "123456789"},
        {"123456789", "123456789"},
        {"SAP 123 SAP 456 789", "123456789"},
        {"sap123456789", ""}, // lower-case prefix kept: 12 characters
        {"12345678", ""},
        {"1234567890", ""},
        {"SAP 12345678", ""},
        {"", ""},
        {"ABCDEFGHI", "ABCDEFGHI"}, // not checked for digits here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            QuarvoComptaCompanyUtils::novaFromRegistrationNo(QString::fromUtf8(c.registrationNo)),
            QString::fromUtf8(c.nova))
            << c.registrationNo;
    }
}

TEST_F(CompanyTest, TheFirstUsableNumberInCompanyOrderIsCopiedWithItsSirenAndEstablishmentCode)
{
    using Scenario = CompanyRecordScenario (*)(AccountingDbBuilder &);
    const Scenario scenarios[] = {&AccountingScenarios::companyWithSpacedNumber,
                                  &AccountingScenarios::companyNumberAfterSkippedRows,
                                  &AccountingScenarios::companyWithoutUsableNumber};
    for (Scenario make : scenarios) {
        db.execute(QStringLiteral("DELETE FROM [COMPANY]"));
        const CompanyRecordScenario s = make(db);
        connect();
        SCOPED_TRACE(s.expectedNova.toStdString());

        const QList<CompanyRegistrationNumbers> saved = check(QString());
        if (s.expectedNova.isEmpty()) {
            EXPECT_TRUE(saved.isEmpty());
            continue;
        }
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved.first(), (CompanyRegistrationNumbers{s.expectedNova, s.expectedSiren,
                                                             s.expectedEstablishmentCode}));
    }
}

TEST_F(CompanyTest, ASetNovaNumberIsNeverReplaced)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();

    EXPECT_TRUE(check(QStringLiteral("987654321")).isEmpty());
    EXPECT_TRUE(check(QStringLiteral(" 987 654 321 ")).isEmpty());
    EXPECT_EQ(check(QStringLiteral("   ")).size(), 1) << "only spaces counts as not set";
}

TEST_F(CompanyTest, NothingIsCopiedWithoutAConnectedAccountingFile)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    bool result = true;
    EXPECT_TRUE(check(QString(), &result).isEmpty());
    EXPECT_FALSE(result);
}

TEST_F(CompanyTest, AnUnreadableCompanyTableCopiesNothing)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    db.execute(QStringLiteral("DROP TABLE [COMPANY]"));
    EXPECT_TRUE(check(QString()).isEmpty());
}

TEST_F(CompanyTest, CompanyRowsAreReadWithTheirDatesAndWithoutIdFileMinusOne)
{
    const CompanyRecordScenario s = AccountingScenarios::companyNumberAfterSkippedRows(db);
    db.execute(QStringLiteral("UPDATE [COMPANY] SET [CESUDate] = ?, [SAP_RegistrationDate] = ? "
                              "WHERE [Id] = ?"),
               {QStringLiteral("2023-06-15 00:00:00.000"),
                QStringLiteral("2023-07-01 08:30:00.000"), s.taken});
    connect();

    QuarvoComptaCompanyDataSet companies;
    ASSERT_EQ(companies.fill(), s.rows.size() - 1);
    EXPECT_EQ(companies.rows()[0].CompanyName, QStringLiteral("B Minuscules")) << "by CompanyName";
    for (const QuarvoComptaCompanyModel &company : companies.rows())
        EXPECT_NE(company.Id_File, -1);

    companies.idFilter = s.taken;
    ASSERT_EQ(companies.fill(), 1);
    const QuarvoComptaCompanyModel &taken = companies.rows()[0];
    EXPECT_EQ(taken.CESUDate, QDateTime(QDate(2023, 6, 15), QTime(0, 0)));
    EXPECT_EQ(taken.SAP_RegistrationDate, QDateTime(QDate(2023, 7, 1), QTime(8, 30)));
    EXPECT_EQ(taken.SAP_RegistrationNo, QStringLiteral("SAP 987 654 321"));
    EXPECT_EQ(QuarvoComptaCompanyHelper::toMap(taken, true).size(), 106);
}

TEST(CompanyNumbersTest, TheSettingsKeepTheEstablishmentCodeOfTheSiret)
{
    struct Case
    {
        const char *siren, *siret, *code;
    } const cases[] = {
        {"123456789", "12345678900018", "00018"},
        {"123 456 789", "123 456 789 00018", "00018"},
        {"123456789", "00018", "00018"},                   // already the code
        {"123456789", "98765432100018", "98765432100018"}, // another company's: kept as stored
        {"", "12345678900018", "12345678900018"},
        {"123456789", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuarvoComptaCompanyUtils::establishmentCodeOf(QString::fromUtf8(c.siren),
                                                                QString::fromUtf8(c.siret)),
                  QString::fromUtf8(c.code))
            << c.siren << " / " << c.siret;
}

// The start-up step over the settings in force, with the application's own database.
class CompanySettingsTest : public AccountingTest
{
protected:
    CompanySettingsTest() { sqlite::databaseInitialise(DatabaseFile::fileName()); }
    ~CompanySettingsTest() override
    {
        dbObject::releaseStatements();
        sqlite::database.reset();
        DataFolderLock::release();
    }

    // The company settings as stored.
    static SettingCompanyData stored()
    {
        SettingData settings;
        settings.load();
        return settings.company;
    }
};

TEST_F(CompanySettingsTest, TheNumbersAreSavedAndLoadedAgain)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    setting::data->load();
    setting::data->company.numnova = QStringLiteral("  ");

    EXPECT_TRUE(QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum());
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("123456789"));
    EXPECT_EQ(stored().numnova, QStringLiteral("123456789"));
    EXPECT_EQ(stored().numsiren, QStringLiteral("123456789"));
    EXPECT_EQ(stored().numsiret, QStringLiteral("00018")) << "the part after the SIREN";
    EXPECT_TRUE(stored().usenova) << "the choice between NOVA and SIRET is not changed";

    EXPECT_FALSE(QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum()) << "now set";
}

TEST_F(CompanySettingsTest, ASetNumberIsKeptAndAFailedSaveChangesNothing)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    setting::data->load();
    setting::data->company.numnova = QStringLiteral("987654321");
    EXPECT_FALSE(QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum());
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("987654321"));

    setting::data->company.numnova.clear();
    dbObject::releaseStatements();
    sqlite::database.reset();
    EXPECT_FALSE(QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum());
    EXPECT_TRUE(setting::data->company.numnova.isEmpty());
    EXPECT_TRUE(setting::data->company.numsiren.isEmpty());
}

} // namespace
