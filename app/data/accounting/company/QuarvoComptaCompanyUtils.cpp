#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/company/ProviderNumberText.h"
#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"
#include "common/core/database/OwnDatabaseDamage.h"

#include <QDebug>

#include <exception>

namespace {

void companyDiagnostic(const char *error)
{
    qWarning().noquote() << "**ERROR (QuarvoComptaCompanyUtils.CheckCompanyRegistrationNum) => " +
                                QString::fromUtf8(error);
}

QString withoutSpaces(const QString &text)
{
    return text.trimmed().remove(u' ');
}

} // namespace

QString QuarvoComptaCompanyUtils::novaFromRegistrationNo(const QString &registrationNo)
{
    return ProviderNumberText::digitsOf(registrationNo, ProviderNumberText::novaDigits);
}

QString QuarvoComptaCompanyUtils::establishmentCodeOf(const QString &siren, const QString &siret)
{
    return ProviderNumbers::read(QString(), siren, siret).establishment;
}

std::optional<CompanyRegistrationNumbers> QuarvoComptaCompanyUtils::registrationNumbersToCopy(
    const QString &currentNova, const RowList<QuarvoComptaCompanyModel> &companies)
{
    if (!withoutSpaces(currentNova).isEmpty())
        return std::nullopt;
    for (const QuarvoComptaCompanyModel &company : companies) {
        const ProviderCompany read = ProviderCompany::of(company);
        if (!read.numbers.nova.isEmpty())
            return CompanyRegistrationNumbers{read.numbers.nova, read.numbers.siren,
                                              read.numbers.establishment, read.name};
    }
    return std::nullopt;
}

QCoro::Task<bool> QuarvoComptaCompanyUtils::copyRegistrationNumbers()
{
    if (!withoutSpaces(setting::data->company.numnova).isEmpty())
        co_return true;
    if (!QuarvoCompta::connected)
        co_return false;
    // A named function: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<RowList<QuarvoComptaCompanyModel>(AccountingReadContext &)> readCompanies =
        [](AccountingReadContext &context) {
            QuarvoComptaCompanyDataSet companies(context.connection());
            companies.fill();
            return companies.rows();
        };
    const AccountingRead<RowList<QuarvoComptaCompanyModel>> read =
        co_await AccountingWorker::shared().read<RowList<QuarvoComptaCompanyModel>>(
            QStringLiteral("link.company"), std::move(readCompanies));
    if (!read.ok()) {
        if (!read.superseded())
            companyDiagnostic(read.error.toUtf8().constData());
        co_return false;
    }
    // Read again now: the settings may have been saved while the rows were read.
    const QString currentNova = setting::data->company.numnova;
    if (const std::optional<CompanyRegistrationNumbers> numbers =
            registrationNumbersToCopy(currentNova, read.value))
        saveToCompanySettings(*numbers);
    co_return true;
}

bool QuarvoComptaCompanyUtils::saveToCompanySettings(const CompanyRegistrationNumbers &numbers)
{
    // A damaged own file is no longer written: the numbers are not copied.
    if (OwnDatabaseDamage::found())
        return false;
    SettingData &settings = *setting::data;
    const SettingCompanyData previous = settings.company;
    settings.company.numnova = numbers.numnova;
    settings.company.numsiren = numbers.numsiren;
    settings.company.numsiret = numbers.numsiret;
    settings.company.companyname = numbers.companyname;
    try {
        if (settings.save()) {
            settings.load();
            return true;
        }
    } catch (const std::exception &error) {
        companyDiagnostic(error.what());
    }
    // Not stored: the settings in force keep what is stored.
    settings.company = previous;
    return false;
}
