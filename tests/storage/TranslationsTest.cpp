#include "common/core/i18n/GlobalTranslations.h"
#include "tests/storage/StorageFixture.h"

#include <string>

TEST(Translations, LanguageFollowsThePlatformLocaleWhenSupported)
{
    struct Case
    {
        const char *locale;
        QStringList supported;
        const char *language;
    };
    const Case cases[] = {
        {"en-US", {"fr"}, "fr"},    {"en_GB", {"fr", "en"}, "en"}, {"EN-gb", {"fr", "en"}, "en"},
        {"fr", {"fr", "en"}, "fr"}, // too short to name a country: the default
        {"en", {"fr", "en"}, "fr"}, {"de_DE", {"fr", "en"}, "fr"}, {"C", {"fr", "en"}, "fr"},
        {"", {"fr"}, "fr"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlobalTranslations::chooseLanguage(QString::fromUtf8(c.locale), c.supported),
                  QString::fromUtf8(c.language))
            << c.locale;

    EXPECT_EQ(GlobalTranslations::canonicalLanguageCode(QStringLiteral("iw")),
              QStringLiteral("he"));
    EXPECT_EQ(GlobalTranslations::canonicalLanguageCode(QStringLiteral("in")),
              QStringLiteral("id"));
    EXPECT_EQ(GlobalTranslations::canonicalLanguageCode(QStringLiteral("fr")),
              QStringLiteral("fr"));
    EXPECT_EQ(GlobalTranslations::languageFilePath(QStringLiteral("mo")),
              QStringLiteral(":/packages/common_package/assets/i18n/ro_lng.json"));
}

TEST(Translations, SetNewLanguageDropsTheCountryAndLoadsThePackagedFile)
{
    GlobalTranslations translations;
    EXPECT_EQ(translations.languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(translations.countryCode(), QStringLiteral("FR"));
    translations.init({QStringLiteral("fr")});
    translations.setNewLanguage(QStringLiteral("fr_FR"));
    EXPECT_EQ(translations.languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(translations.countryCode(), QString());
    EXPECT_TRUE(translations.isLoaded());
}

TEST(Translations, TheApplicationInstanceIsLingua)
{
    EXPECT_EQ(&lingua, &GlobalTranslations::instance());
}

// Every key the application looks up, with its built-in default (empty when it has none).
// The packaged French file must hold each of them; keys with a default give that text.
TEST(Translations, ThePackagedFrenchFileHoldsEveryKey)
{
    struct Case
    {
        const char *key;
        const char *defaultText;
    };
    const Case cases[] = {
        {"add", "Ajouter"},
        {"back", "Retour"},
        {"cancel", "Annuler"},
        {"close", "Fermer"},
        {"confirm", "Confirmer"},
        {"no", "Non"},
        {"ok", "Ok"},
        {"renew", "Recommencer"},
        {"validate", "Valider"},
        {"words.select", "Sélectionner"},
        {"yes", "Oui"},
        {"dialog.checkmessage.enteryes", "Saisissez OUI pour confirmer"},
        {"dialog.checkmessage.tapcount", "APPUYEZ %count% FOIS SUR LE BOUTON [OUI] POUR L'ACTIVER"},
        {"dialog.safetyfile.backup.title", "Créer une sauvegarde"},
        {"dialog.safetyfile.restore.title", "Restaurer une sauvegarde"},
        {"dialog.safetyfile.restore.appname", "Application"},
        {"dialog.safetyfile.restore.appversion", "Version"},
        {"dialog.safetyfile.restore.backupdate", "Date"},
        {"dialog.safetyfile.restore.backuprows", "Nombre de lignes"},
        {"dialog.safetyfile.backup.message", ""},
        {"dialog.safetyfile.restore.message", ""},
        {"dialog.safetyfile.restore.deleteallmessage", ""},
        {"dialog.safetyfile.restore.deleteallwarning", ""},
        {"desktop.loading", ""},
        {"dialog.nointernet.title", ""},
        {"dialog.nointernet.message", ""},
        {"desktop.widget.versioningbutton.noconnection", ""},
        {"desktop.widget.versioningbutton.searchupdate", ""},
        {"desktop.widget.versioningbutton.downloadupdate", ""},
        {"desktop.widget.versioningbutton.uselastversion", ""},
        {"desktop.menu.file.open", ""},
        {"desktop.menu.file.add", ""},
        {"desktop.menu.file.edit", ""},
        {"desktop.menu.file.delete", ""},
        {"desktop.menu.file.close", ""},
        {"desktop.menu.file.settings", ""},
        {"desktop.menu.file.mainsettings", ""},
        {"desktop.menu.file.emailsettings", ""},
        {"desktop.menu.file.quit", ""},
        {"desktop.menu.tools.import", ""},
        {"desktop.menu.tools.export", ""},
        {"desktop.menu.tools.database.database", ""},
        {"desktop.menu.tools.database.backup", ""},
        {"desktop.menu.tools.database.restore", ""},
        {"desktop.menu.tools.database.repair", ""},
        {"desktop.menu.tools.database.recovery", ""},
        {"desktop.menu.tools.database.file_recovery", ""},
        {"desktop.menu.tools.database.update", ""},
        {"desktop.menu.tools.database.delete", ""},
        {"desktop.menu.about.about", ""},
        {"desktop.menu.about.manual", ""},
        {"desktop.menu.about.update", ""},
        {"desktop.menu.about.website", ""},
        {"desktop.dialog.database.backupfile", ""},
        {"desktop.dialog.database.createbackup", ""},
        {"desktop.dialog.database.restorebackup", ""},
        {"desktop.dialog.database.backuping", ""},
        {"desktop.dialog.database.wait", ""},
        {"desktop.dialog.database.loadingdatas", ""},
        {"desktop.dialog.database.preparingdatas", ""},
        {"desktop.dialog.database.Synchronizationingdatas", ""},
        {"desktop.dialog.database.backup.information.title", ""},
        {"desktop.dialog.database.backup.information.message", ""},
        {"desktop.dialog.database.delete.confirmation.title", ""},
        {"desktop.dialog.database.delete.confirmation.message", ""},
        {"desktop.dialog.database.delete.confirmation.warning", ""},
        {"desktop.dialog.database.repair.title", ""},
        {"desktop.dialog.database.repair.message", ""},
        {"desktop.dialog.database.restore.loadingfail.title", ""},
        {"desktop.dialog.database.restore.loadingfail.message", ""},
        {"desktop.dialog.database.restore.notbackupfile.title", ""},
        {"desktop.dialog.database.restore.restorefail.title", ""},
        {"desktop.dialog.database.restore.restorefail.message", ""},
    };
    GlobalTranslations translations;
    for (const Case &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        // No default given, so the text can only come from the file.
        const QString text = translations.commontext(key);
        EXPECT_FALSE(text.isEmpty()) << c.key;
        if (*c.defaultText) {
            EXPECT_EQ(text, QString::fromUtf8(c.defaultText)) << c.key;
        }
    }
    EXPECT_TRUE(translations.commontext(QStringLiteral("desktop.loading"))
                    .contains(QStringLiteral("{appname}")));
    const QString deleteAll = translations.commontext(
        QStringLiteral("desktop.dialog.database.delete.confirmation.message"));
    EXPECT_TRUE(deleteAll.contains(QStringLiteral("{appname}")));
    EXPECT_TRUE(deleteAll.contains(QStringLiteral("{devicename}")));
    const QString saved = translations.commontext(
        QStringLiteral("desktop.dialog.database.backup.information.message"));
    EXPECT_TRUE(saved.contains(QStringLiteral("{filename}")));
    EXPECT_TRUE(saved.contains(QStringLiteral("{path}")));
}

class TranslationFileTest : public StorageTest
{
protected:
    QString writeLanguageFile(const char *json)
    {
        const QString path = current.filePath(QStringLiteral("de_lng.json"));
        writeBytes(path, QByteArray(json));
        return path;
    }
};

TEST_F(TranslationFileTest, LooksUpKeysAndFallsBackToTheDefault)
{
    GlobalTranslations translations;
    // The first look-up loads the packaged file.
    EXPECT_EQ(translations.commontext(QStringLiteral("cancel"), QStringLiteral("Annuler")),
              QStringLiteral("Annuler"));
    EXPECT_EQ(translations.commontext(QStringLiteral("desktop.menu.file.quit")),
              QStringLiteral("Quitter"));

    ASSERT_TRUE(translations.loadFile(writeLanguageFile(R"({
        "cancel": "Abbrechen", "empty": "", "count": 3,
        "desktop": {"menu": {"file": {"quit": "Beenden"}}}
    })")));

    struct Case
    {
        const char *key;
        const char *defaultText;
        const char *expected;
    };
    const Case cases[] = {
        {"cancel", "Annuler", "Abbrechen"}, // the cache was emptied by the load
        {"cancel", "", "Abbrechen"},        // and now answers from the cache
        {"desktop.menu.file.quit", "Quitter", "Beenden"},
        {"missing", "Par défaut", "Par défaut"},
        {"missing", "", ""},
        {"empty", "Par défaut", "Par défaut"},
        {"count", "Par défaut", "Par défaut"}, // not a text
        {"desktop.menu", "", ""},              // ends on an object
        {"desktop.menu", "Menu", "Menu"},
        {"cancel.title", "Par défaut", "Par défaut"}, // through a text member
        {"count.value", "Par défaut", "Par défaut"},  // through a number
        {"desktop.menu.file.quit.x", "Par défaut", "Par défaut"},
        {"desktop..quit", "Par défaut", "Par défaut"},
        {"", "Par défaut", "Par défaut"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            translations.commontext(QString::fromUtf8(c.key), QString::fromUtf8(c.defaultText)),
            QString::fromUtf8(c.expected))
            << c.key << " / " << c.defaultText;
    }
}

TEST_F(TranslationFileTest, AMalformedOrMissingFileKeepsAnsweringDefaults)
{
    const char *malformed[] = {"{\"cancel\": ", "[\"cancel\"]", "\"cancel\"", "",
                               "{\"cancel\": \"caf\xe9\"}"};
    for (const char *json : malformed) {
        GlobalTranslations translations;
        EXPECT_FALSE(translations.loadFile(writeLanguageFile(json))) << json;
        EXPECT_FALSE(translations.isLoaded());
    }
    {
        // Nested without end: refused before it is parsed.
        std::string deep = "{\"cancel\": ";
        deep += std::string(100000, '[') + std::string(100000, ']') + "}";
        GlobalTranslations translations;
        EXPECT_FALSE(translations.loadFile(writeLanguageFile(deep.c_str())));
        EXPECT_FALSE(translations.isLoaded());
    }

    // A supported language without a packaged file: nothing loads, defaults answer.
    GlobalTranslations translations;
    translations.init({QStringLiteral("fr"), QStringLiteral("de")});
    translations.setNewLanguage(QStringLiteral("de-DE"));
    EXPECT_EQ(translations.languageCode(), QStringLiteral("de"));
    EXPECT_FALSE(translations.isLoaded());
    EXPECT_EQ(translations.commontext(QStringLiteral("cancel"), QStringLiteral("Annuler")),
              QStringLiteral("Annuler"));
    EXPECT_EQ(translations.commontext(QStringLiteral("desktop.loading")), QString());

    // A failed reload keeps the table already loaded.
    translations.setNewLanguage(QStringLiteral("fr-FR"));
    ASSERT_TRUE(translations.isLoaded());
    EXPECT_FALSE(translations.loadFile(writeLanguageFile("{oops")));
    EXPECT_EQ(translations.commontext(QStringLiteral("desktop.menu.file.quit")),
              QStringLiteral("Quitter"));
}
