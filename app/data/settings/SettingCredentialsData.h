#pragma once

#include <QString>

#include <optional>

struct SettingCompanyData;

// The provider the stored URSSAF credentials were last confirmed for: its NOVA number and
// SIREN (with, to name it and put its numbers back, its establishment code and name), kept in
// the attribute store beside the settings (class "urssafcredentials", user file -1), never
// beside the secret. URSSAF is called only while the numbers in force are those
// (ApiAccessDatas::servedNumbers); other numbers, by whatever road they came (typed, copied
// from an accounting file, a restore, the store edited), wait for the user to say whether the
// credentials are that provider's too.
struct SettingCredentialsData
{
    // Written by this release. A store that never held it (an earlier release's, or one emptied
    // whole) is read once as the numbers it holds tell (load).
    bool recorded = false;
    // The credentials were confirmed for the numbers below (empty ones too: credentials typed
    // before any number); false: for none yet.
    bool confirmed = false;
    // Digits only, "" when none.
    QString numnova;
    QString numsiren;
    QString numsiret;
    QString companyname;

    // Reads the record. One never written counts as confirmed for `stored` (the numbers the
    // store holds) when their NOVA and SIREN both read whole, else as confirmed for none, and is
    // written so (not in a damaged file, which stays as it is). Throws SqlError.
    void load(int idFile, const SettingCompanyData &stored);
    // Writes every field as one unit; false, with nothing changed, when any write fails.
    bool save(int idFile) const;

    // Confirmed for `company`'s NOVA number and SIREN, however either is written.
    bool serves(const SettingCompanyData &company) const;
    // Whether numbers of the folder's provider are known (confirmed for a NOVA or a SIREN).
    bool namesProvider() const;

    // Confirmed for `company`'s numbers.
    static SettingCredentialsData confirmedFor(const SettingCompanyData &company);
    // Confirmed for none.
    static SettingCredentialsData unconfirmed();

    // On the settings in force (setting::data), stored and then kept there; false when the
    // store refused (nothing changed then).
    static bool confirmNumbersInForce();
    static bool forgetConfirmation();
    // The credentials serve the numbers in force.
    static bool servesNumbersInForce();
    // What ApiAccessDatas::servedNumbers gives for the settings in force: their NOVA and SIREN
    // digits when the credentials were confirmed for them, nullopt otherwise.
    static std::optional<QString> servedNumbersInForce();
};
