#pragma once

#include "app/data/settings/SettingCredentialsData.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/values/YearPeriods.h"

#include <QString>

#include <memory>

// The application's settings. Four sections live in the attribute store (dbObject) under a
// class name, one value per attribute; the accounting database path is read from the
// per-user preference store, where the accounting-database link keeps it.
//
// Loads read every value in a fixed order; a value never stored reads as its default and is
// stored with it. A load that cannot read the store throws SqlError (nothing of it is stored
// then). Saves write every value of the section(s) as one unit: they answer false and leave
// the stored values as they were when any write fails (database not open, read-only, SQL
// error). Used from the UI thread only; the main database must be open.

// The accounting database path, as last saved by the accounting-database link. It is the data
// folder's: remembered under its identity (DataFolderIdentity), so that the folder moved,
// renamed or copied keeps it, and also under the per-installation prefix, which a folder
// without one of its own yet reads (one made by an earlier release, or made anew there).
struct SettingQuarvoComptaData
{
    QString dbPath;

    // The per-installation key: the per-installation prefix and "quarvo_compta_database_path".
    static QString preferenceKey();
    // The data folder's key; "" while no folder identity is in force.
    static QString folderPreferenceKey();
    // The path remembered for the data folder, else for the installation; "" when none.
    static QString remembered();
    // Remembers `path` under both keys; false when the store refused it.
    static bool remember(const QString &path);
    // dbPath from the preference store; the empty text when absent.
    void load();
};

// The provider's identifiers, shared by all user files (-1).
struct SettingCompanyData
{
    QString numsiren;
    QString numsiret;
    QString numnova;
    bool usenova = true; // the payment request complement uses NOVA, else the SIRET
    // The name of the accounting company the numbers were copied from; empty once they are
    // typed (or when copied by an earlier release).
    QString companyname;

    void load(int idFile);
    bool save(int idFile) const;
};

// The accounting customer list's choice, shared by all user files (-1).
struct SettingCustomerData
{
    bool showAll = true;

    void load(int idFile);
    bool save(int idFile) const;
};

// Date entry choices, per user file.
struct settingUserInterfaceData
{
    YearPeriods datepickercalendartype = YearPeriods::semester;
    bool useLastdatepickercalendartype = false;
    bool canenterkeyboarddate = true;

    void load(int idFile);
    bool save(int idFile) const;
};

// The search screen's period warning, per user file.
struct settingSearchRequestData
{
    bool showunvalidperioddatemsg = true;

    void load(int idFile);
    bool save(int idFile) const;
};

// The five sections, and the provider the URSSAF credentials were confirmed for. A
// default-constructed record holds every default; a copy holds its own sections (changes to it
// do not reach the source).
struct SettingData
{
    SettingQuarvoComptaData database;
    SettingCompanyData company;
    SettingCustomerData customer;
    settingUserInterfaceData userInterface;
    settingSearchRequestData searchRequest;
    // Read with the settings, written only on its own (SettingCredentialsData): a copy of the
    // settings stored never changes it.
    SettingCredentialsData credentials;

    // Whether the values are the stored ones: false until a load has read them all, and again
    // after a load that could not (`readFailure` then says why, and the sections keep what they
    // held, the defaults at first).
    bool read = false;
    FailureKind readFailure = FailureKind::unexpected;

    // The path, then company and customer with user file -1, then user interface and search
    // with the current user file (globalVar::userfileId), then the credentials' provider (-1).
    // Throws SqlError.
    void load();
    // The four attribute-store sections in the order of load, as one unit; the path is not
    // written here. False when anything could not be written.
    bool save() const;
};

// The records of the whole run: `data`, the settings in force, and `temp`, the settings
// dialog's working copy. The dialog makes `temp` a copy of `data` when it opens and on OK
// makes `data` refer to `temp`.
class setting
{
public:
    static inline std::shared_ptr<SettingData> data = std::make_shared<SettingData>();
    static inline std::shared_ptr<SettingData> temp = std::make_shared<SettingData>();
};
