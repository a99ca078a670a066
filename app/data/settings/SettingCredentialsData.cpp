#include "app/data/settings/SettingCredentialsData.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/settings/SettingData.h"
#include "app/data/settings/settingFields.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>

#include <array>
#include <exception>

namespace {

constexpr char credentialsClass[] = "urssafcredentials";
const QString credentialsSavepoint = QStringLiteral("setting_credentials");

const std::array<settingField<SettingCredentialsData>, 6> credentialsFields{{
    {"recorded", &SettingCredentialsData::recorded},
    {"confirmed", &SettingCredentialsData::confirmed},
    {"numnova", &SettingCredentialsData::numnova},
    {"numsiren", &SettingCredentialsData::numsiren},
    {"numsiret", &SettingCredentialsData::numsiret},
    {"companyname", &SettingCredentialsData::companyname},
}};

// NOVA and SIREN both read whole: the numbers of a provider the credentials served.
bool completeNumbers(const ProviderNumbers &numbers)
{
    return !numbers.nova.isEmpty() && !numbers.siren.isEmpty();
}

// Stores `record` as the one in force; false, with the one in force kept, when refused.
bool keepInForce(const SettingCredentialsData &record)
{
    if (OwnDatabaseDamage::found() || !record.save(-1))
        return false;
    setting::data->credentials = record;
    return true;
}

} // namespace

void SettingCredentialsData::load(int idFile, const SettingCompanyData &stored)
{
    SqliteSavepoint savepoint(sqlite::connection(), credentialsSavepoint);
    settingFields::load<SettingCredentialsData>(*this, credentialsClass, credentialsFields, idFile);
    if (!recorded) {
        // Stored by an earlier release beside complete numbers, the credentials served them.
        const ProviderNumbers numbers = ProviderNumbers::ofSettings(stored);
        *this = completeNumbers(numbers) ? confirmedFor(stored) : unconfirmed();
        if (!OwnDatabaseDamage::found())
            settingFields::save<SettingCredentialsData>(*this, credentialsClass, credentialsFields,
                                                        idFile);
    }
    savepoint.release();
}

bool SettingCredentialsData::save(int idFile) const
{
    try {
        SqliteSavepoint savepoint(sqlite::connection(), credentialsSavepoint);
        if (!settingFields::save<SettingCredentialsData>(*this, credentialsClass, credentialsFields,
                                                         idFile)) {
            qWarning("SettingCredentialsData.save() => ERROR: a value could not be written");
            return false;
        }
        savepoint.release();
        return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "SettingCredentialsData.save() => ERROR:" << error.what();
        return false;
    }
}

bool SettingCredentialsData::serves(const SettingCompanyData &company) const
{
    if (!confirmed)
        return false;
    const ProviderNumbers numbers = ProviderNumbers::ofSettings(company);
    return numbers.nova == numnova && numbers.siren == numsiren;
}

bool SettingCredentialsData::namesProvider() const
{
    return confirmed && (!numnova.isEmpty() || !numsiren.isEmpty());
}

SettingCredentialsData SettingCredentialsData::confirmedFor(const SettingCompanyData &company)
{
    const ProviderNumbers numbers = ProviderNumbers::ofSettings(company);
    return {.recorded = true,
            .confirmed = true,
            .numnova = numbers.nova,
            .numsiren = numbers.siren,
            .numsiret = numbers.establishment,
            .companyname = company.companyname};
}

SettingCredentialsData SettingCredentialsData::unconfirmed()
{
    return {.recorded = true};
}

bool SettingCredentialsData::confirmNumbersInForce()
{
    return keepInForce(confirmedFor(setting::data->company));
}

bool SettingCredentialsData::forgetConfirmation()
{
    return keepInForce(unconfirmed());
}

bool SettingCredentialsData::servesNumbersInForce()
{
    const SettingData &inForce = *setting::data;
    return inForce.credentials.serves(inForce.company);
}

std::optional<QString> SettingCredentialsData::servedNumbersInForce()
{
    const SettingData &inForce = *setting::data;
    if (!inForce.credentials.serves(inForce.company))
        return std::nullopt;
    return inForce.credentials.numnova + u'/' + inForce.credentials.numsiren;
}
