#include "app/data/api/ApiRegistrationRules.h"

#include "common/core/validators/BankValidator.h"
#include "common/core/validators/CellPhoneValidator.h"

#include <QRegularExpression>

namespace {

// One value of the body: how long it may be (characters), the form it must take (a pattern
// for the whole value, or a check), and whether it is a name, whose words stand one blank
// apart.
struct RegistrationRule
{
    const char *path;
    int minLength;
    int maxLength;
    const char *pattern = nullptr;
    bool (*valid)(const QString &) = nullptr;
    bool name = false;
};

const RegistrationRule registrationRules[] = {
    {"civilite", 1, 1, "[12]"},
    {"nomNaissance", 1, 80, "[A-Za-z' -]+", nullptr, true},
    {"nomUsage", 0, 80, "[A-Za-z' -]*", nullptr, true},
    {"prenoms", 1, 80, "[A-Za-z' -]+", nullptr, true},
    {"numeroTelephonePortable", 10, 12, nullptr, &CellPhoneValidator::validate},
    {"adresseMail", 3, 254, "[^@\\s]+@[^@\\s]+\\.[^@\\s]+"},
    {"adressePostale.numeroVoie", 1, 4, "[0-9]+"},
    {"adressePostale.lettreVoie", 0, 1, "[BTQC]?"},
    {"adressePostale.codeTypeVoie", 1, 4, "[A-Z]+"},
    {"adressePostale.libelleVoie", 1, 28},
    {"adressePostale.complement", 0, 38},
    {"adressePostale.lieuDit", 0, 38},
    {"adressePostale.codePostal", 5, 5, "[0-9]{5}"},
    {"adressePostale.codeCommune", 5, 5, "[0-9][0-9AB][0-9]{3}"},
    {"adressePostale.libelleCommune", 1, 50},
    {"adressePostale.codePays", 5, 5, "[0-9]{5}"},
    {"coordonneeBancaire.bic", 8, 11, nullptr, &BankValidator::validateBIC},
    {"coordonneeBancaire.iban", 15, 31, nullptr, &BankValidator::validateIBAN},
    {"coordonneeBancaire.titulaire", 1, 100},
    {"lieuNaissance.codePaysNaissance", 5, 5, "[0-9]{5}"},
};

bool matchesWhole(const char *pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)))
        .match(text)
        .hasMatch();
}

} // namespace

QString ApiRegistrationRules::refusal(std::string_view path, const QString &text)
{
    for (const RegistrationRule &rule : registrationRules) {
        if (path != rule.path)
            continue;
        if (text.isEmpty())
            return rule.minLength > 0 ? QStringLiteral("Donnée obligatoire") : QString();
        if (!rule.valid && rule.maxLength > rule.minLength && text.size() > rule.maxLength)
            return QStringLiteral("Doit contenir %1 caractères maximum").arg(rule.maxLength);
        if (rule.name && text.contains(QStringLiteral("  ")))
            return QStringLiteral("Deux espaces à la suite");
        if (text.size() < rule.minLength || text.size() > rule.maxLength ||
            (rule.pattern && !matchesWhole(rule.pattern, text)) ||
            (rule.valid && !rule.valid(text)))
            return QStringLiteral("Saisie incorrecte");
        return {};
    }
    return {};
}
