#include "app/data/accounting/company/LinkedProvider.h"

#include "app/data/accounting/company/ProviderNumberText.h"
#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/settings/ProviderRecords.h"
#include "app/data/settings/SettingData.h"

#include <array>
#include <optional>

namespace {

// One number of the two sides, with how it is named to the user.
struct ComparedNumber
{
    QString ProviderNumbers::*member;
    // A SIREN known only from its SIRET is named by the SIRET.
    bool namedBySiret;
};

// In the order a number decides (NOVA, then SIREN, then SIRET: an establishment code typed
// otherwise never hides that the provider is the same).
const std::array<ComparedNumber, 3> comparedNumbers{{
    {&ProviderNumbers::nova, false},
    {&ProviderNumbers::siren, true},
    {&ProviderNumbers::siret, false},
}};

enum class Agreement { none, agrees, differs };

// The number both sides know that tells a provider best; none.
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

// The deciding number of one side as people write it.
QString namedNumber(const ComparedNumber &number, const ProviderNumbers &side)
{
    const QString &digits =
        number.namedBySiret && side.sirenFromSiret ? side.siret : side.*number.member;
    return ProviderNumberText::written(digits);
}

} // namespace

ProviderNumbers ProviderNumbers::read(const QString &nova, const QString &siren,
                                      const QString &siret)
{
    using namespace ProviderNumberText;
    ProviderNumbers numbers{.nova = digitsOf(nova, novaDigits)};
    const QString sirenColumn = digitsOf(siren);
    const QString siretColumn = digitsOf(siret);
    // A whole SIRET written where the SIREN goes.
    if (sirenColumn.size() == siretDigits)
        numbers.siret = sirenColumn;
    else if (sirenColumn.size() == sirenDigits)
        numbers.siren = sirenColumn;
    if (siretColumn.size() == siretDigits) {
        // Another company's SIRET next to the SIREN tells nothing sure.
        if (numbers.siret.isEmpty() &&
            (numbers.siren.isEmpty() || siretColumn.startsWith(numbers.siren)))
            numbers.siret = siretColumn;
    } else if (siretColumn.size() == establishmentDigits) {
        numbers.establishment = siretColumn;
    }
    if (!numbers.siret.isEmpty()) {
        if (numbers.siren.isEmpty()) {
            numbers.siren = numbers.siret.left(sirenDigits);
            numbers.sirenFromSiret = true;
        }
        numbers.establishment = numbers.siret.right(establishmentDigits);
    } else if (!numbers.siren.isEmpty() && !numbers.establishment.isEmpty()) {
        numbers.siret = numbers.siren + numbers.establishment;
    }
    return numbers;
}

ProviderNumbers ProviderNumbers::ofCompany(const QuarvoComptaCompanyModel &company)
{
    return read(company.SAP_RegistrationNo, company.NoSIREN, company.NoSIRET);
}

ProviderNumbers ProviderNumbers::ofSettings(const SettingCompanyData &settings)
{
    return read(settings.numnova, settings.numsiren, settings.numsiret);
}

ProviderCompany ProviderCompany::of(const QuarvoComptaCompanyModel &company)
{
    // Cut before anything else is done with it: a file may hold a name of any size.
    QString name = ProviderNumberText::readable(company.CompanyName);
    if (name.isEmpty())
        name = ProviderNumberText::readable(ProviderNumberText::readable(company.Name) + u' ' +
                                            ProviderNumberText::readable(company.ForeName));
    return {name, ProviderNumbers::ofCompany(company)};
}

QString LinkedProvider::text() const
{
    const QString file = fileCompany.isEmpty() ? QStringLiteral("d'une autre entreprise")
                                               : QStringLiteral("de ") + fileCompany;
    const QString settings = settingsCompany.isEmpty() ? QStringLiteral("de l'entreprise")
                                                       : QStringLiteral("de ") + settingsCompany;
    return QStringLiteral("Ce fichier comptable est celui %1 (n° %2)\u00A0; les paramètres "
                          "sont ceux %3 (n° %4).")
        .arg(file, fileNumber, settings, settingsNumber);
}

QString LinkedProvider::remedyText()
{
    // Not known to hold nothing: the numbers typed would be refused.
    const std::optional<ProviderRecords> held =
        ProviderRecords::readInFolder("LinkedProvider.remedyText()");
    if (held && !held->any())
        return QStringLiteral("Reliez le fichier comptable du prestataire des paramètres ou, si "
                              "ce dossier de données sert désormais cet autre prestataire, mettez "
                              "ses numéros dans les Paramètres.");
    // The folder holds its provider's records: another provider's numbers would be refused.
    return QStringLiteral("Reliez le fichier comptable du prestataire des paramètres. Pour "
                          "servir cet autre prestataire, ") +
           anotherFolderText();
}

QString LinkedProvider::anotherFolderText()
{
#ifdef Q_OS_WIN
    return QStringLiteral("démarrez l'application depuis un autre dossier, hors de \"Program "
                          "Files\" (pour un raccourci, son champ \"Démarrer dans\")\u00A0: elle "
                          "y crée son propre dossier de données (\"appdatas\"), où vous saisirez "
                          "ses identifiants Urssaf.");
#else
    return QStringLiteral("lancez l'application depuis un autre dossier (elle garde ses données "
                          "dans le dossier d'où elle est lancée)\u00A0: elle y crée son propre "
                          "dossier de données (\"appdatas\"), où vous saisirez ses identifiants "
                          "Urssaf.");
#endif
}

LinkedProvider LinkedProvider::judge(const SettingCompanyData &settings,
                                     const QList<ProviderCompany> &companies)
{
    // No NOVA number yet: the start-up copy takes the linked file's.
    if (QString(settings.numnova).remove(u' ').trimmed().isEmpty())
        return {};
    const ProviderNumbers own = ProviderNumbers::ofSettings(settings);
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
                         .settingsCompany = ProviderNumberText::readable(settings.companyname)};
    const ComparedNumber *number = decidingNumber(differing->numbers, own);
    other.fileNumber = namedNumber(*number, differing->numbers);
    other.settingsNumber = namedNumber(*number, own);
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
