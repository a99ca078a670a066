// The start-up copy of the provider's NOVA, SIREN and SIRET numbers from the accounting
// company into the settings.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingScenarios.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

namespace {

// The start-up step over the settings in force, with the application's own database.
class CompanyTest : public AccountingTest
{
protected:
    // Gives each test the application's own database and the settings read from it. The database
    // is initialised first, because the settings are loaded and saved through it.
    CompanyTest()
    {
        sqlite::databaseInitialise(DatabaseFile::fileName());
        setting::data->load();
    }
    // Undoes the constructor in reverse order. The statements go before the connection, as SQLite
    // cannot fully close a connection that still has prepared statements, and the folder lock goes
    // last, once nothing uses the database.
    ~CompanyTest() override
    {
        dbObject::releaseStatements();
        sqlite::database.reset();
        DataFolderLock::release();
    }

    // Runs the start-up step (its read on the accounting worker) with `nova` as the NOVA
    // number in force; the numbers it put into the settings, if any. `over`: whether the step
    // is over (false: to run again later).
    static std::optional<CompanyRegistrationNumbers> copied(const QString &nova,
                                                            bool *over = nullptr)
    {
        // All three numbers are reset, so that a test calling this several times never takes the
        // SIREN or SIRET of an earlier run for a new copy.
        setting::data->company.numnova = nova;
        setting::data->company.numsiren.clear();
        setting::data->company.numsiret.clear();
        // Blocks until the coroutine has finished, so the settings read below are those the step
        // left behind.
        const bool done = QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers());
        if (over)
            *over = done;
        const SettingCompanyData &company = setting::data->company;
        // A changed NOVA number is the sign that something was copied. With "   " in force and
        // "123456789" copied the two differ and the numbers are returned; an unchanged number
        // gives nullopt.
        if (company.numnova == nova)
            return std::nullopt;
        return CompanyRegistrationNumbers{company.numnova, company.numsiren, company.numsiret};
    }

    // The company settings as stored.
    static SettingCompanyData stored()
    {
        // Loaded into a separate object: a value that was only changed in `setting::data` and not
        // saved does not show up here.
        SettingData settings;
        settings.load();
        return settings.company;
    }
};

// More writings are read by ProviderNumberTextTest.
TEST(CompanyNumbers, TheNovaNumberIsTheNineDigitsOfTheRegistrationNumber)
{
    struct Case
    {
        const char *registrationNo;
        const char *nova;
    };
    // An empty expected text means that no number is recognised. Prefixes and spaces do not count,
    // so "SAP 123 SAP 456 789" leaves nine digits and is accepted, while eight or ten digits are
    // refused rather than padded or cut.
    const Case cases[] = {
        {"SAP 123 456 789", "123456789"},
        {"  SAP123456789  ", "123456789"},
        {"123456789", "123456789"},
        {"SAP 123 SAP 456 789", "123456789"},
        {"sap123456789", "123456789"}, // the prefix in any case
        {"N° SAP 123 456 789", "123456789"},
        {"12345678", ""},
        {"1234567890", ""},
        {"SAP 12345678", ""},
        {"", ""},
        {"ABCDEFGHI", ""}, // no number
        {"'OR'1'='1", ""},
    };
    for (const Case &c : cases) {
        // The texts are decoded as UTF-8 because of the "°" in one of them.
        EXPECT_EQ(
            QuarvoComptaCompanyUtils::novaFromRegistrationNo(QString::fromUtf8(c.registrationNo)),
            QString::fromUtf8(c.nova))
            << c.registrationNo;
    }
}

TEST_F(CompanyTest, TheFirstUsableNumberInCompanyOrderIsCopiedWithItsSirenAndEstablishmentCode)
{
    using Scenario = CompanyRecordScenario (*)(AccountingDbBuilder &);
    // Each function inserts its company rows and returns the numbers expected from them; an empty
    // `expectedNova` stands for a file without a usable number.
    const Scenario scenarios[] = {&AccountingScenarios::companyWithSpacedNumber,
                                  &AccountingScenarios::companyNumberAfterSkippedRows,
                                  &AccountingScenarios::companyWithoutUsableNumber};
    for (Scenario make : scenarios) {
        // Without this, the rows of the previous scenario would stay and one of them could supply
        // the first usable number.
        db.execute(QStringLiteral("DELETE FROM [COMPANY]"));
        const CompanyRecordScenario s = make(db);
        connect();
        SCOPED_TRACE(s.expectedNova.toStdString());

        // Starts at the opposite of the expected value, so the check below cannot pass unless the
        // step's result was written into it.
        bool over = false;
        const std::optional<CompanyRegistrationNumbers> saved = copied(QString(), &over);
        EXPECT_TRUE(over);
        // A readable file without a usable number still ends the step: `over` is true although
        // nothing was copied. There are no numbers to compare, hence the `continue`.
        if (s.expectedNova.isEmpty()) {
            EXPECT_FALSE(saved);
            continue;
        }
        // An ASSERT rather than an EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(saved);
        // The third number is the establishment code, not the whole SIRET: that is what the step
        // puts into `numsiret`.
        EXPECT_EQ(*saved, (CompanyRegistrationNumbers{s.expectedNova, s.expectedSiren,
                                                      s.expectedEstablishmentCode}));
    }
}

TEST_F(CompanyTest, ASetNovaNumberIsNeverReplaced)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();

    // The file offers 123456789, so a replaced number would differ from the one in force and
    // `copied` would return a value. The next line shows that spaces around and inside a set
    // number do not make it count as missing.
    EXPECT_FALSE(copied(QStringLiteral("987654321")));
    EXPECT_FALSE(copied(QStringLiteral(" 987 654 321 ")));
    EXPECT_TRUE(copied(QStringLiteral("   "))) << "only spaces counts as not set";
}

TEST_F(CompanyTest, NothingIsCopiedWithoutAConnectedAccountingFile)
{
    // The rows are there but `connect()` is left out on purpose: the missing link alone must stop
    // the copy.
    AccountingScenarios::companyWithSpacedNumber(db);
    bool over = true;
    EXPECT_FALSE(copied(QString(), &over));
    EXPECT_FALSE(over) << "to run again once a file is linked";
}

TEST_F(CompanyTest, AnUnreadableCompanyTableCopiesNothing)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    // Dropped after connecting, because a file without a table the application reads is refused
    // when it is linked. Unlike a table without a usable number, a failed read leaves the step to
    // be run again.
    db.execute(QStringLiteral("DROP TABLE [COMPANY]"));
    bool over = true;
    EXPECT_FALSE(copied(QString(), &over));
    EXPECT_FALSE(over) << "to run again later";
}

TEST_F(CompanyTest, CompanyRowsAreReadWithTheirDatesAndWithoutIdFileMinusOne)
{
    const CompanyRecordScenario s = AccountingScenarios::companyNumberAfterSkippedRows(db);
    // Gives the row whose number is taken two known dates, one at midnight and one with a time of
    // day, to check how the stored texts are parsed.
    db.execute(QStringLiteral("UPDATE [COMPANY] SET [CESUDate] = ?, [SAP_RegistrationDate] = ? "
                              "WHERE [Id] = ?"),
               {QStringLiteral("2023-06-15 00:00:00.000"),
                QStringLiteral("2023-07-01 08:30:00.000"), s.taken});
    connect();

    QuarvoComptaCompanyDataSet companies(linkedFile());
    // One row of the scenario has Id_File -1 and is left out, hence the minus one.
    ASSERT_EQ(companies.fill(), s.rows.size() - 1);
    EXPECT_EQ(companies.rows()[0].CompanyName, QStringLiteral("B Minuscules")) << "by CompanyName";
    for (const QuarvoComptaCompanyModel &company : companies.rows())
        EXPECT_NE(company.Id_File, -1);

    // The filter takes effect at the next `fill()`, which then gives the taken row alone, so
    // `rows()[0]` is that row.
    companies.idFilter = s.taken;
    ASSERT_EQ(companies.fill(), 1);
    const QuarvoComptaCompanyModel &taken = companies.rows()[0];
    EXPECT_EQ(taken.CESUDate, QDateTime(QDate(2023, 6, 15), QTime(0, 0)));
    EXPECT_EQ(taken.SAP_RegistrationDate, QDateTime(QDate(2023, 7, 1), QTime(8, 30)));
    EXPECT_EQ(taken.SAP_RegistrationNo, QStringLiteral("SAP 987 654 321"));
    // The exact number of entries in the map: adding or removing a mapped field means changing
    // this figure too.
    EXPECT_EQ(QuarvoComptaCompanyHelper::toMap(taken, true).size(), 106);
}

// A SIRET is the nine digits of the SIREN followed by a five-digit establishment code. The code is
// given only when it is certain: 98765432100018 does not begin with the SIREN 123456789, so the
// result is empty, whereas with no SIREN to contradict it 12345678900018 gives 00018.
TEST(CompanyNumbersTest, TheSettingsKeepTheEstablishmentCodeOfTheSiret)
{
    struct Case
    {
        const char *siren, *siret, *code;
    } const cases[] = {
        {"123456789", "12345678900018", "00018"},
        {"123 456 789", "123 456 789 00018", "00018"},
        {"123456789", "00018", "00018"},     // already the code
        {"123456789", "98765432100018", ""}, // another company's: nothing sure
        {"", "12345678900018", "00018"},
        {"123 456 789 00018", "", "00018"}, // a whole SIRET in the SIREN column
        {"123456789", "18", ""},            // a text that lost its zeros: not known
        {"123456789", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuarvoComptaCompanyUtils::establishmentCodeOf(QString::fromUtf8(c.siren),
                                                                QString::fromUtf8(c.siret)),
                  QString::fromUtf8(c.code))
            << c.siren << " / " << c.siret;
}

// Adds nothing to the set-up; it groups the tests that look at saving under a suite name of their
// own.
class CompanySettingsTest : public CompanyTest
{
};

TEST_F(CompanySettingsTest, TheNumbersAreSavedAndLoadedAgain)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    setting::data->load();
    // Only spaces, which counts as not set, so the step goes on to copy.
    setting::data->company.numnova = QStringLiteral("  ");

    EXPECT_TRUE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()));
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("123456789"));
    // Read back from the database, which shows that the step saved the numbers and did not only
    // change them in memory.
    EXPECT_EQ(stored().numnova, QStringLiteral("123456789"));
    EXPECT_EQ(stored().numsiren, QStringLiteral("123456789"));
    EXPECT_EQ(stored().numsiret, QStringLiteral("00018")) << "the part after the SIREN";
    EXPECT_TRUE(stored().usenova) << "the choice between NOVA and SIRET is not changed";

    // A marker that differs from the file's SIREN: a second copy would turn it back into
    // 123456789. The step still returns true, since a set NOVA number leaves it nothing to do.
    setting::data->company.numsiren = QStringLiteral("111111111");
    EXPECT_TRUE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()));
    EXPECT_EQ(setting::data->company.numsiren, QStringLiteral("111111111"))
        << "now set: nothing copied again";
}

TEST_F(CompanySettingsTest, ASetNumberIsKeptAndAFailedSaveChangesNothing)
{
    AccountingScenarios::companyWithSpacedNumber(db);
    connect();
    setting::data->load();
    setting::data->company.numnova = QStringLiteral("987654321");
    EXPECT_TRUE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()));
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("987654321"));
    // A set NOVA number stops the whole copy: the missing SIREN is not filled in on its own.
    EXPECT_TRUE(setting::data->company.numsiren.isEmpty());

    // Cleared so that the step has a number to copy and gets as far as saving, which cannot
    // succeed once the database is closed below.
    setting::data->company.numnova.clear();
    dbObject::releaseStatements();
    sqlite::database.reset();
    QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers());
    // The settings in memory must stay as they were, or they would show numbers that were never
    // stored.
    EXPECT_TRUE(setting::data->company.numnova.isEmpty());
    EXPECT_TRUE(setting::data->company.numsiren.isEmpty());
}

} // namespace

// Whose an accounting file is: its companies' numbers against the settings', the first both
// know of NOVA, SIREN and SIRET deciding, written alike on both sides.
TEST(LinkedProviderTest, theFirstNumberBothSidesKnowTellsTheProvider)
{
    using Verdict = LinkedProvider::Verdict;
    // Goes through `ProviderCompany::of`, as a row read from an accounting file would, so the
    // cases can use the spaced and prefixed writings found there.
    const auto company = [](const char *nova, const char *siren, const char *siret) {
        QuarvoComptaCompanyModel row;
        row.CompanyName = QStringLiteral("Aide Plus");
        row.SAP_RegistrationNo = QString::fromUtf8(nova);
        row.NoSIREN = QString::fromUtf8(siren);
        row.NoSIRET = QString::fromUtf8(siret);
        return ProviderCompany::of(row);
    };
    const auto settings = [](const char *nova, const char *siren, const char *siret) {
        SettingCompanyData numbers;
        numbers.numnova = QString::fromUtf8(nova);
        numbers.numsiren = QString::fromUtf8(siren);
        numbers.numsiret = QString::fromUtf8(siret);
        return numbers;
    };
    const ProviderCompany aidePlus = company("SAP 222 222 222", "222222222", "22222222200015");
    // NOVA is compared first: 111111111 against 222222222 gives `other` even though the SIREN is
    // the same, and an equal NOVA gives `own` even with another establishment code. SIREN and
    // SIRET decide only when the file has no NOVA number. One matching company is enough for
    // `own`, and a missing NOVA number in the settings gives `unknown` whatever else matches.
    const struct
    {
        const char *what;
        SettingCompanyData settings;
        QList<ProviderCompany> companies;
        Verdict verdict;
    } cases[] = {
        {"no NOVA number set yet", settings("", "222222222", ""), {aidePlus}, Verdict::unknown},
        {"its NOVA number", settings("222 222 222", "", ""), {aidePlus}, Verdict::own},
        {"its NOVA number, another establishment",
         settings("222222222", "", "00023"),
         {aidePlus},
         Verdict::own},
        {"another NOVA number", settings("111111111", "222222222", ""), {aidePlus}, Verdict::other},
        {"no NOVA in the file, its whole SIRET",
         settings("111111111", "", "22222222200015"),
         {company("", "", "22222222200015")},
         Verdict::own},
        {"no NOVA in the file, another SIREN",
         settings("111111111", "333333333", ""),
         {company("", "222 222 222", "")},
         Verdict::other},
        {"no number in common",
         settings("111111111", "", ""),
         {company("", "222222222", "")},
         Verdict::unknown},
        {"no company", settings("111111111", "", ""), {}, Verdict::unknown},
        {"one of its companies",
         settings("111111111", "", ""),
         {aidePlus, company("SAP 111 111 111", "", "")},
         Verdict::own},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LinkedProvider::judge(c.settings, c.companies).verdict, c.verdict);
    }
    // The message shows both numbers in groups of three digits, however they were written: "SAP
    // 222 222 222" loses its prefix.
    const LinkedProvider other = LinkedProvider::judge(settings("111 111 111", "", ""), {aidePlus});
    EXPECT_EQ(other.text(), QStringLiteral("Ce fichier comptable est celui de Aide Plus (n° "
                                           "222 222 222)\u00A0; les paramètres sont ceux de "
                                           "l'entreprise (n° 111 111 111)."));
}
