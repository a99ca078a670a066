#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// User-visible texts by dotted key ("dialog.safetyfile.backup.title") from the packaged
// language file of the current language: a JSON object nested by key part. The application
// reaches the one instance through `lingua`. UI thread only.
//
// Look-ups never fail: a missing key, a malformed key path or a missing or malformed language
// file gives the caller's default text (a diagnostic line is printed for malformed data).
class GlobalTranslations
{
public:
    static GlobalTranslations &instance();

    // A fresh table with the defaults below, nothing loaded; the application uses instance().
    GlobalTranslations();

    // Sets the default language "fr" and the supported languages, then setNewLanguage().
    void init(const QStringList &languages);
    // Chooses the language from the platform's locale name (see chooseLanguage), makes it
    // current with an empty country code and loads its file.
    void setNewLanguage();
    void setNewLanguage(const QString &platformLocaleName);
    // Loads the current language's packaged file; answers false (the table left as it was)
    // when the file is missing or is not a JSON object.
    bool loadCommonFile();
    // Loads a language file from any path (packaged or on disk); same contract.
    bool loadFile(const QString &path);

    // The text of a dotted key; `defaultString` when the key is missing, does not end on a
    // text, runs through a member that is not an object, or its text is empty. Loads the
    // language file first when nothing is loaded yet.
    QString commontext(const QString &key, const QString &defaultString = QString());

    QString defaultLanguage() const { return _defaultLanguage; }
    QStringList supportedLanguages() const { return _supportedLanguages; }
    QString languageCode() const { return _languageCode; }
    QString countryCode() const { return _countryCode; }
    // The conventions dates and month names are written with: those of the language the
    // application speaks, whatever the platform's locale (French texts get French months).
    QLocale formattingLocale() const;
    bool isLoaded() const { return !_table.empty(); }

    // The language for a platform locale name ("fr-FR", "en_GB"): its first two letters,
    // lower-cased, when the third character is "-" or "_" and they are supported; else "fr".
    static QString chooseLanguage(const QString &platformLocaleName, const QStringList &supported);
    // A language code with deprecated codes replaced ("iw" gives "he").
    static QString canonicalLanguageCode(const QString &code);
    // The packaged file of a language: ":/packages/common_package/assets/i18n/<code>_lng.json".
    static QString languageFilePath(const QString &languageCode);

private:
    QString lookup(const QString &key);

    QString _defaultLanguage = QStringLiteral("fr");
    QStringList _supportedLanguages = {QStringLiteral("fr"), QStringLiteral("en")};
    QString _languageCode = QStringLiteral("fr");
    QString _countryCode = QStringLiteral("FR");
    nlohmann::json _table = nlohmann::json::object();
    // Resolved texts by full key, empty for keys that resolve to nothing; emptied on load.
    QHash<QString, QString> _cache;
    // Set once the current language's file has been tried, so look-ups do not retry a file
    // that failed; a new language clears it.
    bool _loadAttempted = false;
};

// The application's translation table.
inline GlobalTranslations &lingua = GlobalTranslations::instance();
