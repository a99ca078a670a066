#pragma once

#include <QString>

#include <optional>

struct SettingCompanyData;

// The provider the stored URSSAF credentials were last confirmed for: its NOVA number and
// SIREN (with, to name it and put its numbers back, its establishment code and name), and the
// credentials confirmed, by a digest of their client identifier, kept in the attribute store
// beside the settings (class "urssafcredentials", user file -1), never beside the secret. URSSAF
// is called only while the numbers in force and the credentials held are those
// (ApiAccessDatas::servedNumbers); other numbers, by whatever road they came (typed, copied
// from an accounting file, a restore, the store edited), and other credentials, by whatever
// road they came (the keychain's entries of another folder, or those an earlier release
// shared), wait for the user to say whether the credentials are that provider's.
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
    // SHA-256 of the client identifier confirmed, in hexadecimal (never the identifier
    // itself); "" when the confirmation names no credentials (none confirmed, or confirmed by
    // an earlier release, which kept no digest).
    QString clientiddigest;
    // Not stored: the record was judged in this run from a store that never held it (load), so
    // that the start-up may bind it to the credentials that release served those numbers with.
    bool judgedFromEarlierStore = false;

    // Reads the record. One never written counts as confirmed for `stored` (the numbers the
    // store holds) when their NOVA number or SIREN reads whole, else as confirmed for none, and
    // is written so (not in a damaged file, which stays as it is). Throws SqlError.
    void load(int idFile, const SettingCompanyData &stored);
    // Writes every field as one unit; false, with nothing changed, when any write fails.
    bool save(int idFile) const;

    // Confirmed for `company`'s NOVA number and SIREN, however either is written.
    bool serves(const SettingCompanyData &company) const;
    // Confirmed for the credentials whose client identifier is `clientId`.
    bool servesCredentials(const QString &clientId) const;
    // Confirmed by an earlier release for numbers, without naming the credentials.
    bool confirmedWithoutCredentials() const;
    // Whether numbers of the folder's provider are known (confirmed for a NOVA or a SIREN).
    bool namesProvider() const;

    // Confirmed for `company`'s numbers and the credentials of client identifier `clientId`.
    static SettingCredentialsData confirmedFor(const SettingCompanyData &company,
                                               const QString &clientId);
    // What is kept of a client identifier: its SHA-256 in hexadecimal ("" for none).
    static QString digestOf(const QString &clientId);
    // Confirmed for none.
    static SettingCredentialsData unconfirmed();

    // On the settings in force (setting::data), for the credentials held (ApiAccess), stored and
    // then kept there; false when the store refused (nothing changed then).
    static bool confirmNumbersInForce();
    static bool forgetConfirmation();
    // Stores `record` as the one in force; false, with the one in force kept, when refused.
    static bool keepInForce(const SettingCredentialsData &record);
    // The credentials held serve the numbers in force: confirmed for both.
    static bool servesNumbersInForce();
    // The numbers in force are those confirmed, whichever credentials are held.
    static bool numbersInForceConfirmed();
    // What ApiAccessDatas::servedNumbers gives for the settings in force: their NOVA and SIREN
    // digits when the credentials held were confirmed for them, nullopt otherwise.
    static std::optional<QString> servedNumbersInForce();
};
