// Whose an accounting file is, read from the company numbers as people and the accounting
// program write them: the provider's own file is never taken for another provider's, and
// another provider's file is known as such whatever the writing of its numbers.

#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/company/ProviderNumberText.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/sqlite.h"

#include <QCoro/QCoroTask>
#include <QVariant>

namespace {

TEST(ProviderNumberTextTest, aNumberReadsAsItsDigitsWhateverItsWriting)
{
    const struct
    {
        const char *written;
        const char *digits;
    } cases[] = {
        {"123 456 789", "123456789"},
        {"123456789", "123456789"},
        {"123.456.789", "123456789"},
        {"123-456-789", "123456789"},
        {"123/456/789", "123456789"},
        {"123\u00A0456\u00A0789", "123456789"},
        {"123\u202F456\u202F789", "123456789"},
        {"  123 456 789  ", "123456789"},
        {"SAP 123 456 789", "123456789"},
        {"SAP123456789", "123456789"},
        {"sap123456789", "123456789"},
        {"Sap 123456789", "123456789"},
        {"SAP-123456789", "123456789"},
        {"N° SAP123456789", "123456789"},
        {"n° 123 456 789", "123456789"},
        {"No 123456789", "123456789"},
        {"SAP 123 SAP 456 789", "123456789"},
        {"SAP 123456789 (agrément préfectoral)", "123456789"},
        {"123 456 789 00012", "12345678900012"},
        {"123456789 du 12/03/2020", ""}, // two numbers: which one is meant is not known
        {"SAP 12345678 9", "123456789"},
        {"'OR'1'='1", ""},
        {"123456789012345", ""}, // longer than a SIRET
        {"", ""},
        {"SAP", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProviderNumberText::digitsOf(QString::fromUtf8(c.written)),
                  QString::fromUtf8(c.digits))
            << c.written;
    EXPECT_EQ(ProviderNumberText::digitsOf(u"12345678", 9), QString()) << "8 digits: not known";
    EXPECT_EQ(ProviderNumberText::digitsOf(u"SAP 1234567890", 9), QString());
}

TEST(ProviderNumberTextTest, numbersAreWrittenAsPeopleWriteThemAndNamesCutForReading)
{
    EXPECT_EQ(ProviderNumberText::written(QStringLiteral("123456789")),
              QStringLiteral("123 456 789"));
    EXPECT_EQ(ProviderNumberText::written(QStringLiteral("12345678900012")),
              QStringLiteral("123 456 789 00012"));
    EXPECT_EQ(ProviderNumberText::written(QStringLiteral("00012")), QStringLiteral("00012"));

    EXPECT_EQ(ProviderNumberText::readable(QStringLiteral("  Services   Martin ")),
              QStringLiteral("Services Martin"));
    const QString huge(1 << 20, u'A');
    const QString cut = ProviderNumberText::readable(huge);
    EXPECT_EQ(cut.size(), 60);
    EXPECT_TRUE(cut.endsWith(u'…'));
    // Blanks made single before the length is counted.
    const QString spaced = QString(60, u' ') + QStringLiteral("Aide") + QString(120, u' ');
    EXPECT_EQ(ProviderNumberText::readable(spaced), QStringLiteral("Aide"));
    // Never half of a character written on two code units.
    QString emoji;
    for (int i = 0; i < 40; ++i)
        emoji += QStringLiteral("😀");
    const QString emojiCut = ProviderNumberText::readable(emoji);
    EXPECT_FALSE(emojiCut.chopped(1).back().isHighSurrogate());
    EXPECT_TRUE(emojiCut.endsWith(u'…'));
}

// The numbers of a COMPANY row; a null QVariant stores NULL, an integer is stored as such where
// the column lets it.
struct CompanyRow
{
    const char *name;
    QVariant nova;
    QVariant siren;
    QVariant siret;
};

QVariant text(const char *value)
{
    return QString::fromUtf8(value);
}

qint64 integer(qint64 value)
{
    return value;
}

// The provider of the data folder: NOVA 012 345 678, SIREN 012 345 678, establishment 00018
// (leading zeros that a number column loses). Another provider: 222 222 222 / 022 222 222.
const CompanyRow ownRows[][2] = {
    {{"Services Martin", text("N° SAP 012 345 678"), text("012.345.678"),
      text("012 345 678 00018")},
     {}},
    {{"Services Martin", text("sap012345678"), text("012-345-678"), QVariant()}, {}},
    {{"Services Martin", text("SAP-012345678"), text("012\u00A0345\u00A0678"),
      text("01234567800018")},
     {}},
    {{"Services Martin", text("SAP 012345678 (agrément)"), text("012 345 678 00018"), QVariant()},
     {}},
    {{"Services Martin", integer(12345678), integer(12345678), integer(1234567800018)}, {}},
    {{"Services Martin", QVariant(), integer(12345678), integer(18)}, {}},
    {{"Services Martin", QVariant(), QVariant(), text("012 345 678 00018")}, {}},
    {{"Services Martin", text("SAP 012 345 678"), text("01234567800018"), text("00018")}, {}},
    {{"A Brouillon", text("'OR'1'='1"), QVariant(), QVariant()},
     {"Services Martin", text("SAP 012 345 678"), QVariant(), QVariant()}},
    {{"Aide Plus", text("SAP 222 222 222"), text("022 222 222"), QVariant()},
     {"Services Martin", QVariant(), text("012345678"), QVariant()}},
};

const struct
{
    CompanyRow row;
    // What the user is told of it: the number that differs, as people write it.
    const char *fileNumber;
} otherRows[] = {
    {{"Aide Plus", text("N° SAP 222 222 222"), QVariant(), QVariant()}, "222 222 222"},
    {{"Aide Plus", text("sap222222222"), QVariant(), QVariant()}, "222 222 222"},
    {{"Aide Plus", text("SAP-222.222.222 (Lyon)"), QVariant(), QVariant()}, "222 222 222"},
    {{"Aide Plus", integer(22222222), QVariant(), QVariant()}, "022 222 222"},
    {{"Aide Plus", QVariant(), text("022.222.222"), QVariant()}, "022 222 222"},
    {{"Aide Plus", QVariant(), integer(22222222), QVariant()}, "022 222 222"},
    {{"Aide Plus", QVariant(), text("022 222 222 00015"), QVariant()}, "022 222 222 00015"},
    {{"Aide Plus", QVariant(), QVariant(), text("02222222200015")}, "022 222 222 00015"},
    {{"", text("SAP 222 222 222"), QVariant(), QVariant()}, "222 222 222"},
};

// The settings as the user may have them: typed (the settings dialog keeps blanks between the
// groups), written without blanks, the NOVA number only, the SIREN whole as a SIRET.
const struct
{
    const char *what;
    const char *nova;
    const char *siren;
    const char *establishment;
} ownSettings[] = {
    {"typed", "012 345 678", "012 345 678", "00018"},
    {"digits", "012345678", "012345678", "00018"},
    {"NOVA and SIREN", "012 345 678", "012 345 678", ""},
    {"SIREN typed, an earlier release's NOVA", "SAP 012 345 678", "012 345 678", ""},
};

// Over the application's own database (the start-up copy stores the settings), with the
// accounting file's COMPANY numbers in text columns or, as another program may declare them,
// in number columns (which turn "012345678" into 12345678).
class ProviderNumbersTest : public AccountingTest
{
protected:
    ProviderNumbersTest()
    {
        sqlite::databaseInitialise(DatabaseFile::fileName());
        setting::data->load();
    }
    ~ProviderNumbersTest() override
    {
        dbObject::releaseStatements();
        sqlite::database.reset();
        DataFolderLock::release();
    }

    // COMPANY made again with number columns for the three numbers.
    void numberColumns()
    {
        QString schema = AccountingDbBuilder::schemaText();
        const qsizetype start = schema.indexOf(QStringLiteral("CREATE TABLE [COMPANY]"));
        const qsizetype end = schema.indexOf(u';', start);
        QString create = schema.mid(start, end - start);
        for (const char *column : {"NoSIREN", "NoSIRET", "SAP_RegistrationNo"}) {
            const QString declared = QStringLiteral("[%1] TEXT").arg(QLatin1String(column));
            ASSERT_TRUE(create.contains(declared)) << column;
            create.replace(declared, QStringLiteral("[%1] NUMERIC").arg(QLatin1String(column)));
        }
        db.execute(QStringLiteral("DROP TABLE [COMPANY]"));
        db.execute(create);
    }

    void fill(std::initializer_list<CompanyRow> rows)
    {
        db.execute(QStringLiteral("DELETE FROM [COMPANY]"));
        for (const CompanyRow &row : rows) {
            if (!row.name)
                continue;
            db.addCompany()
                .companyName(QString::fromUtf8(row.name))
                .set(QStringLiteral("SAP_RegistrationNo"), row.nova)
                .set(QStringLiteral("NoSIREN"), row.siren)
                .set(QStringLiteral("NoSIRET"), row.siret)
                .insert();
        }
    }

    static LinkedProvider judged(const SettingCompanyData &settings)
    {
        return LinkedProvider::judge(settings, LinkedProvider::readCompanies(linkedFile()));
    }

    static SettingCompanyData settingsOf(const char *nova, const char *siren,
                                         const char *establishment)
    {
        SettingCompanyData company;
        company.numnova = QString::fromUtf8(nova);
        company.numsiren = QString::fromUtf8(siren);
        company.numsiret = QString::fromUtf8(establishment);
        return company;
    }

    // The numbers the start-up copy takes from the linked file into empty settings.
    static SettingCompanyData copiedAtStartUp()
    {
        setting::data->company = SettingCompanyData();
        EXPECT_TRUE(QCoro::waitFor(QuarvoComptaCompanyUtils::copyRegistrationNumbers()));
        return setting::data->company;
    }

    // Whether the row keeps an integer as a number: a text column keeps 12345678 as the text
    // "12345678", whose lost zero nothing tells (not known then, but never another's).
    static bool keptAsNumber(const CompanyRow &row, bool numberColumns)
    {
        for (const QVariant &value : {row.nova, row.siren, row.siret}) {
            if (value.typeId() == QMetaType::LongLong && !numberColumns)
                return false;
        }
        return true;
    }

    void ownFileIsNeverAnothers(bool numberColumns)
    {
        connect();
        for (const auto &rows : ownRows) {
            fill({rows[0], rows[1]});
            const bool readable = keptAsNumber(rows[0], numberColumns);
            const QString trace = rows[0].nova.toString() + u'|' + rows[0].siren.toString() + u'|' +
                                  rows[0].siret.toString();
            SCOPED_TRACE(trace.toStdString());
            for (const auto &s : ownSettings) {
                SCOPED_TRACE(s.what);
                const LinkedProvider provider =
                    judged(settingsOf(s.nova, s.siren, s.establishment));
                const LinkedProvider::Verdict expected =
                    readable ? LinkedProvider::Verdict::own : LinkedProvider::Verdict::unknown;
                EXPECT_EQ(provider.verdict, expected) << provider.text().toStdString();
            }
            const SettingCompanyData copied = copiedAtStartUp();
            const LinkedProvider afterCopy = judged(copied);
            EXPECT_NE(afterCopy.verdict, LinkedProvider::Verdict::other)
                << afterCopy.text().toStdString();
            // Digits only: nothing but a number is taken.
            for (const QString &number : {copied.numnova, copied.numsiren, copied.numsiret}) {
                for (const QChar c : number)
                    EXPECT_TRUE(c.isDigit()) << number.toStdString();
            }
        }
    }

    void othersFileIsKnownWhateverItsWriting(bool numberColumns)
    {
        connect();
        for (const auto &other : otherRows) {
            fill({other.row});
            const bool readable = keptAsNumber(other.row, numberColumns);
            const QString trace = other.row.nova.toString() + u'|' + other.row.siren.toString() +
                                  u'|' + other.row.siret.toString();
            SCOPED_TRACE(trace.toStdString());
            for (const auto &s : ownSettings) {
                SCOPED_TRACE(s.what);
                const LinkedProvider provider =
                    judged(settingsOf(s.nova, s.siren, s.establishment));
                if (!readable) {
                    EXPECT_EQ(provider.verdict, LinkedProvider::Verdict::unknown);
                    continue;
                }
                EXPECT_EQ(provider.verdict, LinkedProvider::Verdict::other);
                EXPECT_TRUE(provider.text().contains(
                    QStringLiteral("(n° %1)").arg(QString::fromUtf8(other.fileNumber))))
                    << provider.text().toStdString();
                if (QString::fromUtf8(other.row.name).isEmpty()) {
                    EXPECT_TRUE(provider.text().startsWith(
                        QStringLiteral("Ce fichier comptable est celui d'une autre entreprise")))
                        << provider.text().toStdString();
                }
            }
        }
    }
};

TEST_F(ProviderNumbersTest, theOwnFileIsNeverAnothersInTextColumns)
{
    ownFileIsNeverAnothers(false);
}

TEST_F(ProviderNumbersTest, theOwnFileIsNeverAnothersInNumberColumns)
{
    numberColumns();
    ownFileIsNeverAnothers(true);
}

TEST_F(ProviderNumbersTest, anotherProvidersFileIsKnownInTextColumns)
{
    othersFileIsKnownWhateverItsWriting(false);
}

TEST_F(ProviderNumbersTest, anotherProvidersFileIsKnownInNumberColumns)
{
    numberColumns();
    othersFileIsKnownWhateverItsWriting(true);
}

// What the start-up copy takes: the numbers as digits, never a text that is no such number.
TEST_F(ProviderNumbersTest, theStartUpCopyTakesNumbersOnly)
{
    connect();
    const struct
    {
        CompanyRow row;
        const char *nova;
        const char *siren;
        const char *establishment;
    } cases[] = {
        {{"Services Martin", text("'OR'1'='1"), text("'OR'1'='1"), QVariant()}, "", "", ""},
        {{"Services Martin", text("N° SAP 012 345 678"), text("012.345.678"),
          text("012 345 678 00018")},
         "012345678",
         "012345678",
         "00018"},
        {{"Services Martin", text("SAP 012345678"), text("012 345 678 00018"), QVariant()},
         "012345678",
         "012345678",
         "00018"},
        {{"Services Martin", text("SAP 012345678"), text("Paris B 2019 012 345"), text("x")},
         "012345678",
         "",
         ""},
        {{"Services Martin", text("SAP 012345678"), text("012345678"), text("98765432100018")},
         "012345678",
         "012345678",
         ""},
    };
    for (const auto &c : cases) {
        fill({c.row});
        SCOPED_TRACE(c.row.nova.toString().toStdString());
        const SettingCompanyData copied = copiedAtStartUp();
        EXPECT_EQ(copied.numnova, QString::fromUtf8(c.nova));
        EXPECT_EQ(copied.numsiren, QString::fromUtf8(c.siren));
        EXPECT_EQ(copied.numsiret, QString::fromUtf8(c.establishment));
    }
}

// A hostile row: a name and numbers of 1 MB are neither taken nor shown whole.
TEST_F(ProviderNumbersTest, aHugeCompanyRowIsToldInAFewWords)
{
    connect();
    const QString huge(1 << 20, u'9');
    const QString name = QString(1 << 20, u'N');
    db.execute(QStringLiteral("DELETE FROM [COMPANY]"));
    db.addCompany()
        .companyName(name)
        .set(QStringLiteral("SAP_RegistrationNo"), huge)
        .set(QStringLiteral("NoSIREN"), QStringLiteral("022 222 222"))
        .set(QStringLiteral("NoSIRET"), huge)
        .insert();
    const LinkedProvider provider = judged(settingsOf("012 345 678", "012 345 678", ""));
    EXPECT_EQ(provider.verdict, LinkedProvider::Verdict::other);
    EXPECT_LT(provider.text().size(), 200) << provider.text().left(300).toStdString();
    EXPECT_TRUE(provider.text().contains(QStringLiteral("(n° 022 222 222)")));
    EXPECT_EQ(copiedAtStartUp().numnova, QString()) << "no number of 9 digits";
}

} // namespace
