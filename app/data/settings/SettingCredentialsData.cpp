/*
 * Keeps the record of which provider and which credentials were confirmed together, and answers
 * whether the ones in use still match it. A record is built by confirmedFor() or unconfirmed(),
 * written to the store, and then copied into the settings in force by keepInForce(). The tests on
 * the settings in force compare that copy with the current company numbers and with the client
 * identifier held in ApiAccess.
 */
#include "app/data/settings/SettingCredentialsData.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/data/settings/settingFields.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/sqlite.h"

#include <QCryptographicHash>
#include <QDebug>

#include <array>
#include <exception>

namespace {

constexpr char credentialsClass[] = "urssafcredentials";
const QString credentialsSavepoint = QStringLiteral("setting_credentials");

const std::array<settingField<SettingCredentialsData>, 7> credentialsFields{{
    {"recorded", &SettingCredentialsData::recorded},
    {"confirmed", &SettingCredentialsData::confirmed},
    {"numnova", &SettingCredentialsData::numnova},
    {"numsiren", &SettingCredentialsData::numsiren},
    {"numsiret", &SettingCredentialsData::numsiret},
    {"companyname", &SettingCredentialsData::companyname},
    {"clientiddigest", &SettingCredentialsData::clientiddigest},
}};

// A NOVA number or SIREN read whole: the numbers of a provider the credentials served (an
// earlier release sent payment requests with a NOVA number alone).
bool providerNumbersKnown(const ProviderNumbers &numbers)
{
    return !numbers.nova.isEmpty() || !numbers.siren.isEmpty();
}

} // namespace

void SettingCredentialsData::load(int idFile, const SettingCompanyData &stored)
{
    // SettingData::load() calls this within its own savepoint, so this one nests inside it under
    // another name. An exception before the release leaves neither the loaded defaults nor the
    // judged record half stored.
    SqliteSavepoint savepoint(sqlite::connection(), credentialsSavepoint);
    judgedFromEarlierStore = false;
    settingFields::load<SettingCredentialsData>(*this, credentialsClass, credentialsFields, idFile);
    // The judged record has an empty digest even when it is confirmed, so servesCredentials()
    // refuses it until a client identifier is bound to it.
    if (!recorded) {
        // Stored by an earlier release beside a provider's numbers, the credentials served
        // them; which credentials, the start-up tells (FolderCredentials).
        const ProviderNumbers numbers = ProviderNumbers::ofSettings(stored);
        *this = providerNumbersKnown(numbers) ? confirmedFor(stored, QString()) : unconfirmed();
        // With a damaged file the judgement stays in memory.
        if (!OwnDatabaseDamage::found())
            settingFields::save<SettingCredentialsData>(*this, credentialsClass, credentialsFields,
                                                        idFile);
        // Set last, because the assignment to *this above replaces the whole record and puts this
        // flag back to false.
        judgedFromEarlierStore = true;
    }
    savepoint.release();
}

bool SettingCredentialsData::save(int idFile) const
{
    try {
        SqliteSavepoint savepoint(sqlite::connection(), credentialsSavepoint);
        // Returning before the release undoes the fields already written.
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
    // Without this test, a record confirmed for none would match a company without numbers, since
    // both sides would be empty.
    if (!confirmed)
        return false;
    const ProviderNumbers numbers = ProviderNumbers::ofSettings(company);
    // The establishment code and the company name are not compared: changing them keeps the
    // confirmation. Both numbers must match, so adding a SIREN to a company confirmed by its NOVA
    // number alone ends it.
    return numbers.nova == numnova && numbers.siren == numsiren;
}

bool SettingCredentialsData::servesCredentials(const QString &clientId) const
{
    // The test for an empty digest is needed because digestOf("") is also "": without it, a
    // confirmation that names no credentials would match when no client identifier is held.
    return confirmed && !clientiddigest.isEmpty() && clientiddigest == digestOf(clientId);
}

bool SettingCredentialsData::confirmedWithoutCredentials() const
{
    return confirmed && clientiddigest.isEmpty() && (!numnova.isEmpty() || !numsiren.isEmpty());
}

QString SettingCredentialsData::digestOf(const QString &clientId)
{
    // SHA-256 of an empty input is a normal 64-digit text, so absence is given its own value here.
    if (clientId.isEmpty())
        return {};
    // The one identifier digested over and over (every readiness test asks): kept.
    static QString last;
    static QString lastDigest;
    // `last` starts empty and clientId is not empty at this point, so the first call computes the
    // digest. Both statics change together, which keeps the digest that of `last`.
    if (clientId != last) {
        lastDigest = QString::fromLatin1(
            QCryptographicHash::hash(clientId.toUtf8(), QCryptographicHash::Sha256).toHex());
        last = clientId;
    }
    return lastDigest;
}

bool SettingCredentialsData::namesProvider() const
{
    return confirmed && (!numnova.isEmpty() || !numsiren.isEmpty());
}

SettingCredentialsData SettingCredentialsData::confirmedFor(const SettingCompanyData &company,
                                                            const QString &clientId)
{
    const ProviderNumbers numbers = ProviderNumbers::ofSettings(company);
    // The numbers are stored as ProviderNumbers gives them, the same form serves() derives from a
    // company, so the two can be compared as plain text.
    return {.recorded = true,
            .confirmed = true,
            .numnova = numbers.nova,
            .numsiren = numbers.siren,
            .numsiret = numbers.establishment,
            .companyname = company.companyname,
            .clientiddigest = digestOf(clientId)};
}

SettingCredentialsData SettingCredentialsData::unconfirmed()
{
    // `recorded` must be true even though nothing is confirmed: otherwise the next load would
    // judge the record anew from the company numbers and could bring back a confirmation the user
    // had dropped.
    return {.recorded = true};
}

bool SettingCredentialsData::keepInForce(const SettingCredentialsData &record)
{
    // The store is written before memory, so the settings in force do not hold a confirmation that
    // failed to be saved. In a damaged database the write is not attempted.
    if (OwnDatabaseDamage::found() || !record.save(-1))
        return false;
    setting::data->credentials = record;
    return true;
}

bool SettingCredentialsData::confirmNumbersInForce()
{
    return keepInForce(confirmedFor(setting::data->company, ApiAccess.clientId));
}

bool SettingCredentialsData::forgetConfirmation()
{
    return keepInForce(unconfirmed());
}

bool SettingCredentialsData::servesNumbersInForce()
{
    // Numbers and credentials are tested apart: a new client identifier fails the second test
    // while numbersInForceConfirmed() still holds.
    return numbersInForceConfirmed() &&
           setting::data->credentials.servesCredentials(ApiAccess.clientId);
}

bool SettingCredentialsData::numbersInForceConfirmed()
{
    const SettingData &inForce = *setting::data;
    return inForce.credentials.serves(inForce.company);
}

std::optional<QString> SettingCredentialsData::servedNumbersInForce()
{
    const SettingData &inForce = *setting::data;
    if (!servesNumbersInForce())
        return std::nullopt;
    // The slash stays when a number is missing, so NOVA 12 alone gives "12/" and SIREN 12 alone
    // gives "/12", which remain distinct.
    return inForce.credentials.numnova + u'/' + inForce.credentials.numsiren;
}
