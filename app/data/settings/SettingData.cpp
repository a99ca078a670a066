/*
 * Loads and saves the settings by section, most of them in the attribute store and the accounting
 * database path in the preferences. SettingData drives the sections: it loads the path first, then
 * the stored sections as one unit, and records whether that succeeded. Section methods can also be
 * called alone, since they open a savepoint of their own. Those savepoints nest when the whole is
 * loaded or saved, so a late failure undoes earlier sections in the store too.
 */
#include "app/data/settings/SettingData.h"

#include "app/data/settings/settingFields.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"

#include <QDebug>

#include <array>
#include <functional>

namespace {

// Attribute-store class names and the fields of each section, in load and save order.
const QString savepointName = QStringLiteral("setting_data");

constexpr char companyClass[] = "company";
constexpr char customerClass[] = "customer";
constexpr char userInterfaceClass[] = "userinterface";
constexpr char searchRequestClass[] = "searchrequest";

const std::array<settingField<SettingCompanyData>, 5> companyFields{{
    {"numsiren", &SettingCompanyData::numsiren},
    {"numsiret", &SettingCompanyData::numsiret},
    {"numnova", &SettingCompanyData::numnova},
    {"usenova", &SettingCompanyData::usenova},
    {"companyname", &SettingCompanyData::companyname},
}};

const std::array<settingField<SettingCustomerData>, 1> customerFields{{
    {"showAll", &SettingCustomerData::showAll},
}};

const std::array<settingField<settingUserInterfaceData>, 3> userInterfaceFields{{
    {"datepickercalendartype", &settingUserInterfaceData::datepickercalendartype},
    {"useLastdatepickercalendartype", &settingUserInterfaceData::useLastdatepickercalendartype},
    {"canenterkeyboarddate", &settingUserInterfaceData::canenterkeyboarddate},
}};

const std::array<settingField<settingSearchRequestData>, 1> searchRequestFields{{
    {"showunvalidperioddatemsg", &settingSearchRequestData::showunvalidperioddatemsg},
}};

// Reads under one savepoint: the defaults a load stores are stored together or not at all.
void loadAsUnit(const std::function<void()> &read)
{
    // A section loaded from SettingData::load() opens this savepoint again under the same name.
    // SQLite allows that: a release or rollback acts on the most recent savepoint of the name, so
    // an inner release only merges its writes into the outer one. An exception from `read` skips
    // the release and passes on to the caller.
    SqliteSavepoint savepoint(sqlite::connection(), savepointName);
    read();
    savepoint.release();
}

// Writes under one savepoint: false, with nothing changed, when any write fails.
bool saveAsUnit(const char *operation, const std::function<bool()> &write)
{
    try {
        SqliteSavepoint savepoint(sqlite::connection(), savepointName);
        // Leaving the scope without a release is what undoes the writes, so this return must stay
        // inside the block that owns the savepoint.
        if (!write()) {
            qWarning().noquote() << operation << "=> ERROR: a value could not be written";
            return false;
        }
        savepoint.release();
        return true;
    } catch (const std::exception &error) {
        // Failures to open or release the savepoint also end here, so a caller has one boolean to
        // test and needs no handler of its own for standard exceptions.
        qWarning().noquote() << operation << "=> ERROR:" << error.what();
        return false;
    }
}

} // namespace

QString SettingQuarvoComptaData::preferenceKey()
{
    return fileUtils::platformPrefix() + QStringLiteral("quarvo_compta_database_path");
}

QString SettingQuarvoComptaData::folderPreferenceKey()
{
    const QString identity = DataFolderIdentity::inForce();
    // An empty key means that the folder has no identity; remembered() and remember() both test
    // for it before using the key.
    if (identity.isEmpty())
        return {};
    return DataFolderIdentity::preferenceKey(identity,
                                             QStringLiteral("quarvo_compta_database_path"));
}

QString SettingQuarvoComptaData::remembered()
{
    const PreferenceStore &preferences = PreferenceStore::shared();
    const QString folderKey = folderPreferenceKey();
    // The folder's own path wins over the installation's, so two data folders can point to
    // different databases. The installation's path serves a folder that has none recorded yet, and
    // with neither the result is "".
    if (!folderKey.isEmpty()) {
        if (const std::optional<QString> path = preferences.getString(folderKey))
            return *path;
    }
    return preferences.getString(preferenceKey()).value_or(QString());
}

bool SettingQuarvoComptaData::remember(const QString &path)
{
    PreferenceStore &preferences = PreferenceStore::shared();
    // Opened before the first write so that both keys belong to the same batch.
    PreferenceStore::WriteBatch batch(preferences);
    const QString folderKey = folderPreferenceKey();
    // A folder without identity counts as success here, since there is no key to write. The
    // installation's write is a statement of its own, so it is attempted even when this one fails.
    const bool folder = folderKey.isEmpty() || preferences.setString(folderKey, path);
    const bool installation = preferences.setString(preferenceKey(), path);
    // commit() stands first because && stops at the first false: placed last, it would be skipped
    // after a failed write.
    return batch.commit() && folder && installation;
}

void SettingQuarvoComptaData::load()
{
    // The path is kept in the preferences, not in the attribute store, hence no file number and no
    // savepoint.
    dbPath = remembered();
}

void SettingCompanyData::load(int idFile)
{
    loadAsUnit([&] {
        settingFields::load<SettingCompanyData>(*this, companyClass, companyFields, idFile);
    });
}

bool SettingCompanyData::save(int idFile) const
{
    // The text passed here only names the operation in the diagnostic output when the save fails.
    return saveAsUnit("SettingCompanyData.save()", [&] {
        return settingFields::save<SettingCompanyData>(*this, companyClass, companyFields, idFile);
    });
}

void SettingCustomerData::load(int idFile)
{
    loadAsUnit([&] {
        settingFields::load<SettingCustomerData>(*this, customerClass, customerFields, idFile);
    });
}

bool SettingCustomerData::save(int idFile) const
{
    return saveAsUnit("SettingCustomerData.save()", [&] {
        return settingFields::save<SettingCustomerData>(*this, customerClass, customerFields,
                                                        idFile);
    });
}

void settingUserInterfaceData::load(int idFile)
{
    loadAsUnit([&] {
        settingFields::load<settingUserInterfaceData>(*this, userInterfaceClass,
                                                      userInterfaceFields, idFile);
    });
}

bool settingUserInterfaceData::save(int idFile) const
{
    return saveAsUnit("settingUserInterfaceData.save()", [&] {
        return settingFields::save<settingUserInterfaceData>(*this, userInterfaceClass,
                                                             userInterfaceFields, idFile);
    });
}

void settingSearchRequestData::load(int idFile)
{
    loadAsUnit([&] {
        settingFields::load<settingSearchRequestData>(*this, searchRequestClass,
                                                      searchRequestFields, idFile);
    });
}

bool settingSearchRequestData::save(int idFile) const
{
    return saveAsUnit("settingSearchRequestData.save()", [&] {
        return settingFields::save<settingSearchRequestData>(*this, searchRequestClass,
                                                             searchRequestFields, idFile);
    });
}

void SettingData::load()
{
    try {
        // Outside the savepoint, which covers the attribute store alone; a failure here is still
        // recorded below.
        database.load();
        loadAsUnit([&] {
            // The company must be loaded before the credentials, which are judged from its numbers
            // when the store holds no record of them. Company, customer and credentials use file
            // -1, while the two sections that follow the user take the current user file.
            company.load(-1);
            customer.load(-1);
            userInterface.load(globalVar::userfileId);
            searchRequest.load(globalVar::userfileId);
            credentials.load(-1, company);
        });
        // Reached after the outer savepoint is released, so `read` is not true for a load whose
        // defaults could not be stored.
        read = true;
    } catch (const std::exception &error) {
        // Sections loaded before the failure keep their new values in memory, as a savepoint
        // undoes the store and not the objects. `read` therefore tells whether the whole can be
        // relied on, and readFailure keeps the kind of failure after the exception has passed on.
        read = false;
        readFailure = OutsideFailure::kindOf(error);
        throw;
    }
}

bool SettingData::save() const
{
    // The first section that fails stops the chain, and the false undoes those already written.
    // The credentials record and the database path are not part of this save: they are written by
    // SettingCredentialsData::keepInForce() and SettingQuarvoComptaData::remember().
    return saveAsUnit("SettingData.save()", [&] {
        return company.save(-1) && customer.save(-1) && userInterface.save(globalVar::userfileId) &&
               searchRequest.save(globalVar::userfileId);
    });
}
