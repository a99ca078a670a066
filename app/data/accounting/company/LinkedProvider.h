#pragma once

#include <QList>
#include <QString>

#include <memory>

class SqliteConnection;
struct QuarvoComptaCompanyModel;
struct SettingCompanyData;

// A provider's numbers read alike whoever holds them (ProviderNumberText): each one its digits
// when it reads as such a number, else empty (not known). A whole SIRET, in either column,
// gives the SIREN when none is given and the establishment code; a SIREN and an establishment
// code give the SIRET.
struct ProviderNumbers
{
    QString nova;
    QString siren;
    QString siret;
    QString establishment;
    // The SIREN is known only as the start of the SIRET: the SIRET is the number to name.
    bool sirenFromSiret = false;

    // From a NOVA, a SIREN (or a whole SIRET) and a SIRET (or an establishment code) as written.
    static ProviderNumbers read(const QString &nova, const QString &siren, const QString &siret);
    static ProviderNumbers ofCompany(const QuarvoComptaCompanyModel &company);
    static ProviderNumbers ofSettings(const SettingCompanyData &settings);
};

// A company of an accounting file, as the data folder's provider is compared with it.
struct ProviderCompany
{
    // CompanyName, else the person's name, cut to a readable length.
    QString name;
    ProviderNumbers numbers;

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
        // SIREN and SIRET is the same (only a number read whole on both sides decides).
        own,
        // Its companies have numbers and every one of them differs from the settings' so.
        other,
    };
    Verdict verdict = Verdict::unknown;
    // For `other`: the file's company and the number of it that differs, and the settings',
    // names cut to a readable length, numbers as people write them.
    QString fileCompany;
    QString fileNumber;
    QString settingsCompany;
    QString settingsNumber;

    bool isOther() const { return verdict == Verdict::other; }
    // "Ce fichier comptable est celui de … (n° …) ; les paramètres sont ceux de … (n° …)."
    QString text() const;
    // What the user can do about it, for the end of a refusal: the settings' provider's file
    // linked again, or the other provider served, where the data folder can serve it (it holds
    // nothing of its provider), or else from another data folder.
    static QString remedyText();
    // How to serve another provider from a data folder of its own, in the words of the system
    // it runs on: "lancez l'application depuis un autre dossier … ".
    static QString anotherFolderText();

    static LinkedProvider judge(const SettingCompanyData &settings,
                                const QList<ProviderCompany> &companies);
    // The companies of an accounting file, read as the start-up copy reads them (Id_File not
    // -1, by CompanyName then Name), on `connection`. Any thread. Throws SqlError.
    static QList<ProviderCompany>
    readCompanies(const std::shared_ptr<SqliteConnection> &connection);
};
