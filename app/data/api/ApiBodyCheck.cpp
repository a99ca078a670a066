#include "app/data/api/ApiBodyCheck.h"

#include "app/data/api/ApiJson.h"
#include "app/data/api/ApiRegistrationRules.h"
#include "common/core/validators/TextValidator.h"

#include <optional>

namespace {

// The keys of the bodies as the forms name them; others are named by their key.
struct KeyLabel
{
    const char *key;
    const char16_t *label;
};

constexpr KeyLabel keyLabels[] = {
    {"civilite", u"Civilité"},
    {"adresseMail", u"Courriel (email)"},
    {"nomNaissance", u"Nom de naissance"},
    {"nomUsage", u"Nom d'usage"},
    {"prenoms", u"Tous les prénoms"},
    {"numeroTelephonePortable", u"Téléphone portable"},
    {"numeroVoie", u"Numéro"},
    {"lettreVoie", u"Indice (Bis, Ter, Quatter, Quinquiès)"},
    {"codeTypeVoie", u"Type de voie"},
    {"codePostal", u"Code postal"},
    {"codeCommune", u"Commune"},
    {"codePays", u"Pays"},
    {"codePaysNaissance", u"Pays de naissance"},
    {"libelleVoie", u"Libellé de voie"},
    {"complement", u"Complément au libellé de voie"},
    {"lieuDit", u"Lieu-dit"},
    {"libelleCommune", u"Commune"},
    {"titulaire", u"Titulaire du compte"},
    {"iban", u"Numéro IBAN"},
    {"bic", u"Code BIC"},
    {"numFactureTiers", u"Numéro de facture"},
    {"complement2", u"Numéro du prestataire"},
};

QString labelOf(const std::string &key)
{
    for (const KeyLabel &known : keyLabels) {
        if (key == known.key)
            return QString::fromUtf16(known.label);
    }
    return QString::fromStdString(key);
}

QString named(const std::string &key, const QString &why)
{
    return labelOf(key) + QStringLiteral("\u00A0: ") + why;
}

// `path` is where the value stands in the body ("adressePostale.libelleVoie"), `key` its
// last key.
QString refusalOf(const std::string &path, const std::string &key, const QString &text,
                  ApiBodyCheck::Rules rules)
{
    if (const QString fault = TextValidator::faultText(text); !fault.isEmpty())
        return named(key, fault);
    if (rules != ApiBodyCheck::Rules::registration)
        return {};
    if (const QString broken = ApiRegistrationRules::refusal(path, text); !broken.isEmpty())
        return named(key, broken);
    return {};
}

QString walk(const ApiJson::Json &value, const std::string &path, const std::string &key,
             ApiBodyCheck::Rules rules)
{
    switch (value.type()) {
    case ApiJson::Json::value_t::string:
        return refusalOf(path, key, QString::fromStdString(value.get_ref<const std::string &>()),
                         rules);
    case ApiJson::Json::value_t::array:
        for (const ApiJson::Json &item : value) {
            if (QString refused = walk(item, path, key, rules); !refused.isEmpty())
                return refused;
        }
        return {};
    case ApiJson::Json::value_t::object:
        for (const auto &[member, item] : value.items()) {
            const std::string inner = path.empty() ? member : path + '.' + member;
            if (QString refused = walk(item, inner, member, rules); !refused.isEmpty())
                return refused;
        }
        return {};
    default:
        return {};
    }
}

} // namespace

QString ApiBodyCheck::refusal(const QString &body, Rules rules)
{
    const std::optional<ApiJson::Json> json = ApiJson::parse(body, nullptr);
    if (!json)
        return QStringLiteral("Le message à envoyer n'est pas lisible");
    return walk(*json, std::string(), std::string(), rules);
}
