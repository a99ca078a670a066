#include "app/data/accounting/company/LinkedProvider.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/settings/SettingData.h"

#include <array>

namespace {

QString numberWithoutBlanks(const QString &text)
{
    QString kept = text.trimmed();
    kept.remove(u' ');
    return kept;
}

// SIREN and establishment code of a provider, however its SIRET was written: a whole SIRET
// (14 digits) is the SIREN followed by the establishment code.
void splitSiret(ProviderNumbers &numbers)
{
    if (numbers.siret.size() != 14)
        return;
    if (numbers.siren.isEmpty())
        numbers.siren = numbers.siret.left(9);
    numbers.siret = numbers.siret.right(5);
}

// One number of the two sides, with how each side writes it for the user.
struct ComparedNumber
{
    QString ProviderNumbers::*member;
    QString ProviderCompany::*fileText;
    QString SettingCompanyData::*settingsText;
};

// In the order a number is named to the user.
const std::array<ComparedNumber, 3> comparedNumbers{{
    {&ProviderNumbers::nova, &ProviderCompany::novaText, &SettingCompanyData::numnova},
    {&ProviderNumbers::siren, &ProviderCompany::sirenText, &SettingCompanyData::numsiren},
    {&ProviderNumbers::siret, &ProviderCompany::siretText, &SettingCompanyData::numsiret},
}};

enum class Agreement { none, agrees, differs };

// The number both sides know that tells a provider best (NOVA, then SIREN, then SIRET: an
// establishment code typed otherwise never hides that the provider is the same); none.
const ComparedNumber *decidingNumber(const ProviderNumbers &file, const ProviderNumbers &settings)
{
    for (const ComparedNumber &number : comparedNumbers) {
        if (!(file.*number.member).isEmpty() && !(settings.*number.member).isEmpty())
            return &number;
    }
    return nullptr;
}

// Whether a company has the settings' numbers, by the number that decides.
Agreement agreementOf(const ProviderNumbers &file, const ProviderNumbers &settings)
{
    const ComparedNumber *number = decidingNumber(file, settings);
    if (!number)
        return Agreement::none;
    return file.*number->member == settings.*number->member ? Agreement::agrees
                                                            : Agreement::differs;
}

} // namespace

ProviderNumbers ProviderNumbers::ofCompany(const QuarvoComptaCompanyModel &company)
{
    ProviderNumbers numbers{
        QuarvoComptaCompanyUtils::novaFromRegistrationNo(company.SAP_RegistrationNo),
        numberWithoutBlanks(company.NoSIREN), numberWithoutBlanks(company.NoSIRET)};
    splitSiret(numbers);
    return numbers;
}

ProviderNumbers ProviderNumbers::ofSettings(const SettingCompanyData &settings)
{
    ProviderNumbers numbers{numberWithoutBlanks(settings.numnova),
                            numberWithoutBlanks(settings.numsiren),
                            numberWithoutBlanks(settings.numsiret)};
    splitSiret(numbers);
    return numbers;
}

ProviderCompany ProviderCompany::of(const QuarvoComptaCompanyModel &company)
{
    QString name = company.CompanyName.simplified();
    if (name.isEmpty())
        name = (company.Name + u' ' + company.ForeName).simplified();
    const ProviderNumbers numbers = ProviderNumbers::ofCompany(company);
    return {name, numbers, numbers.nova, company.NoSIREN.trimmed(), company.NoSIRET.trimmed()};
}

QString LinkedProvider::text() const
{
    const QString file =
        fileCompany.isEmpty() ? QStringLiteral("une autre entreprise") : fileCompany;
    const QString settings = settingsCompany.isEmpty() ? QString() : settingsCompany + u' ';
    return QStringLiteral("Ce fichier comptable est celui de %1 (n° %2)\u00A0; les paramètres "
                          "sont ceux de %3(n° %4).")
        .arg(file, fileNumber, settings.isEmpty() ? QStringLiteral("l'entreprise ") : settings,
             settingsNumber);
}

QString LinkedProvider::remedyText()
{
    return QStringLiteral("Reliez le fichier comptable du prestataire des paramètres ou, si ce "
                          "dossier de données sert désormais cet autre prestataire, mettez ses "
                          "numéros dans les Paramètres.");
}

LinkedProvider LinkedProvider::judge(const SettingCompanyData &settings,
                                     const QList<ProviderCompany> &companies)
{
    const ProviderNumbers own = ProviderNumbers::ofSettings(settings);
    // No NOVA number yet: the start-up copy takes the linked file's.
    if (own.nova.isEmpty())
        return {};
    const ProviderCompany *differing = nullptr;
    for (const ProviderCompany &company : companies) {
        switch (agreementOf(company.numbers, own)) {
        case Agreement::agrees:
            return {.verdict = Verdict::own};
        case Agreement::differs:
            if (!differing)
                differing = &company;
            break;
        case Agreement::none:
            break;
        }
    }
    if (!differing)
        return {};
    LinkedProvider other{.verdict = Verdict::other,
                         .fileCompany = differing->name,
                         .settingsCompany = settings.companyname.simplified()};
    const ComparedNumber *number = decidingNumber(differing->numbers, own);
    other.fileNumber = (*differing).*number->fileText;
    other.settingsNumber = (settings.*number->settingsText).trimmed();
    return other;
}

QList<ProviderCompany>
LinkedProvider::readCompanies(const std::shared_ptr<SqliteConnection> &connection)
{
    QuarvoComptaCompanyDataSet rows(connection);
    rows.fill();
    QList<ProviderCompany> companies;
    for (const QuarvoComptaCompanyModel &company : rows.rows())
        companies.append(ProviderCompany::of(company));
    return companies;
}
