#include "common/core/i18n/GlobalTranslations.h"

#include "common/core/json/JsonDepth.h"

#include <QDebug>
#include <QFile>
#include <QLocale>

#include <mutex>

// The language files are compiled into the static library; a static library's resources
// are registered only when asked for by name, which must happen outside any namespace.
static void registerLanguageResources()
{
    Q_INIT_RESOURCE(common_i18n);
}

namespace {

// Deprecated ISO 639 two-letter codes and their replacements. Only two-letter codes can be
// chosen from a locale name, so the longer deprecated subtags never arise here.
struct DeprecatedCode
{
    const char *deprecated;
    const char *replacement;
};

constexpr DeprecatedCode deprecatedCodes[] = {
    {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
};

void ensureTranslationResources()
{
    static std::once_flag once;
    std::call_once(once, registerLanguageResources);
}

} // namespace

GlobalTranslations &GlobalTranslations::instance()
{
    static GlobalTranslations translations;
    return translations;
}

GlobalTranslations::GlobalTranslations() = default;

void GlobalTranslations::init(const QStringList &languages)
{
    _defaultLanguage = QStringLiteral("fr");
    _supportedLanguages = languages;
    setNewLanguage();
}

void GlobalTranslations::setNewLanguage()
{
    setNewLanguage(QLocale::system().name());
}

void GlobalTranslations::setNewLanguage(const QString &platformLocaleName)
{
    _languageCode = canonicalLanguageCode(chooseLanguage(platformLocaleName, _supportedLanguages));
    _countryCode.clear();
    // The texts of the previous language no longer apply, even when the new file is missing.
    _table = nlohmann::json::object();
    _cache.clear();
    _loadAttempted = false;
    loadCommonFile();
}

QLocale GlobalTranslations::formattingLocale() const
{
    return QLocale(_languageCode);
}

QString GlobalTranslations::chooseLanguage(const QString &platformLocaleName,
                                           const QStringList &supported)
{
    const QString name = platformLocaleName.toLower();
    QString candidate;
    if (name.size() >= 3 && (name.at(2) == QLatin1Char('-') || name.at(2) == QLatin1Char('_')))
        candidate = name.left(2);
    return supported.contains(candidate) ? candidate : QStringLiteral("fr");
}

QString GlobalTranslations::canonicalLanguageCode(const QString &code)
{
    for (const DeprecatedCode &entry : deprecatedCodes) {
        if (code == QLatin1String(entry.deprecated))
            return QString::fromLatin1(entry.replacement);
    }
    return code;
}

QString GlobalTranslations::languageFilePath(const QString &languageCode)
{
    return QStringLiteral(":/packages/common_package/assets/i18n/") +
           canonicalLanguageCode(languageCode) + QStringLiteral("_lng.json");
}

bool GlobalTranslations::loadCommonFile()
{
    ensureTranslationResources();
    _loadAttempted = true;
    return loadFile(languageFilePath(_languageCode));
}

bool GlobalTranslations::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "ERROR: GlobalTranslations.loadCommonFile =>" << path
                             << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString error;
    std::optional<nlohmann::json> table = JsonDepth::parse<nlohmann::json>(bytes, &error);
    if (!table || !table->is_object()) {
        qWarning().noquote() << "ERROR: GlobalTranslations.loadCommonFile =>" << path
                             << "is not a JSON object" << error;
        return false;
    }
    _table = std::move(*table);
    _cache.clear();
    _loadAttempted = true;
    return true;
}

QString GlobalTranslations::commontext(const QString &key, const QString &defaultString)
{
    if (!_loadAttempted)
        loadCommonFile();
    QString text;
    if (!_table.empty()) {
        const auto cached = _cache.constFind(key);
        if (cached != _cache.cend()) {
            text = *cached;
        } else {
            text = lookup(key);
            _cache.insert(key, text);
        }
    }
    return text.isEmpty() ? defaultString : text;
}

QString GlobalTranslations::lookup(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    const nlohmann::json *node = &_table;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto member = node->find(parts.at(i).toStdString());
        if (member == node->end())
            return QString();
        const bool last = i == parts.size() - 1;
        if (last)
            return member->is_string() ? QString::fromStdString(member->get<std::string>())
                                       : QString();
        if (!member->is_object()) {
            qWarning().noquote() << "ERROR: GlobalTranslations.commontext => the key" << key
                                 << "runs through" << parts.at(i) << "which is not an object";
            return QString();
        }
        node = &*member;
    }
    return QString();
}
