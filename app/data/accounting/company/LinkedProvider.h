#pragma once

#include <QList>
#include <QString>

#include <memory>

class SqliteConnection;
struct QuarvoComptaCompanyModel;
struct SettingCompanyData;

// A provider's numbers written alike whoever holds them: no spaces, the NOVA number as the
// start-up copy reads a SAP_RegistrationNo, the SIRET as its establishment code (the SIREN
// taken from a whole SIRET when none is given). Empty when not known.
struct ProviderNumbers
{
    QString nova;
    QString siren;
    QString siret;

    static ProviderNumbers ofCompany(const QuarvoComptaCompanyModel &company);
    static ProviderNumbers ofSettings(const SettingCompanyData &settings);
};

// A company of an accounting file, as the data folder's provider is compared with it.
struct ProviderCompany
{
    // CompanyName, else the person's name.
    QString name;
    ProviderNumbers numbers;
    // The numbers as the file writes them, for the user.
    QString novaText;
    QString sirenText;
    QString siretText;

    static ProviderCompany of(const QuarvoComptaCompanyModel &company);
};

// What the linked accounting file is to the provider the settings name: one data folder
// serves one provider, whose NOVA, SIREN and SIRET numbers the settings hold, and whose
// URSSAF credentials the keychain holds. Another provider's file is shown but never acted on
// (no registration, no send, no accounting write, no key taken from it).
struct LinkedProvider
{
    enum class Verdict {
        // Not known: no file linked, its companies unread, no number on one side, or no NOVA
        // number in the settings yet (the start-up copy takes the linked file's).
        unknown,
        // A company of the file has the settings' numbers: the first both sides know of NOVA,
        // SIREN and SIRET is the same.
        own,
        // Its companies have numbers and every one of them differs from the settings' so.
        other,
    };
    Verdict verdict = Verdict::unknown;
    // For `other`: the file's company and the number of it that differs, and the settings'.
    QString fileCompany;
    QString fileNumber;
    QString settingsCompany;
    QString settingsNumber;

    bool isOther() const { return verdict == Verdict::other; }
    // "Ce fichier comptable est celui de … (n° …) ; les paramètres sont ceux de … (n° …)."
    QString text() const;
    // What the user can do about it, for the end of a refusal.
    static QString remedyText();

    static LinkedProvider judge(const SettingCompanyData &settings,
                                const QList<ProviderCompany> &companies);
    // The companies of an accounting file, read as the start-up copy reads them (Id_File not
    // -1, by CompanyName then Name), on `connection`. Any thread. Throws SqlError.
    static QList<ProviderCompany>
    readCompanies(const std::shared_ptr<SqliteConnection> &connection);
};
