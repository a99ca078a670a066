#pragma once

// The published constraints of URSSAF's payment request (demandePaiement) and customer
// registration (particulier) that a message must meet to be accepted, checked on the message
// text itself. Header only; used by the messages' golden tests and by the screens' tests of the
// whole roads. URSSAF's patterns hold for the whole value (a line end after it is no match).

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <set>

namespace UrssafMessageRules {

// An amount text with exactly two decimals, in cents; false when it is not one.
inline bool centsOf(const nlohmann::json &value, qint64 &cents)
{
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get<std::string>());
    static const QRegularExpression amount(QStringLiteral("\\A-?\\d+\\.\\d{2}\\z"));
    if (!amount.match(text).hasMatch())
        return false;
    cents = QString(text).remove(u'.').toLongLong();
    return true;
}

// "yyyy-MM": the calendar month of a message date ("2024-02-01T00:00:00.000").
inline QString monthOf(const nlohmann::json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).left(7) : QString();
}

// Every rule the message breaks, in words; empty when URSSAF's checks pass.
inline QStringList violations(const QString &message)
{
    QStringList broken;
    const nlohmann::json root = nlohmann::json::parse(message.toStdString(), nullptr, false);
    if (!root.is_array() || root.size() != 1 || !root[0].is_object())
        return {QStringLiteral("not an array of one request")};
    const nlohmann::json &request = root[0];

    qint64 invoiceTTC = 0;
    qint64 value = 0;
    for (const char *key : {"mntFactureTTC", "mntFactureHT", "mntAcompte"}) {
        if (!centsOf(request.value(key, nlohmann::json()), value))
            broken << QStringLiteral("%1 is not an amount with two decimals").arg(key);
        else if (value < 0)
            broken << QStringLiteral("%1 is negative").arg(key);
        if (QLatin1String(key) == QLatin1String("mntFactureTTC"))
            invoiceTTC = value;
    }
    const QString month = monthOf(request.value("dateDebutEmploi", nlohmann::json()));
    if (month.isEmpty() || month != monthOf(request.value("dateFinEmploi", nlohmann::json())))
        broken << QStringLiteral("the service period is not within one calendar month");

    const nlohmann::json services = request.value("inputPrestations", nlohmann::json());
    if (!services.is_array() || services.empty() || services.size() > 10) {
        broken << QStringLiteral("not 1 to 10 services");
        return broken;
    }
    qint64 sum = 0;
    for (std::size_t i = 0; i < services.size(); ++i) {
        const nlohmann::json &service = services[i];
        const QString at = QStringLiteral("service %1: ").arg(i);
        qint64 quantity = 0, unit = 0, ttc = 0, ht = 0, tva = 0;
        const bool amounts = centsOf(service.value("quantite", nlohmann::json()), quantity) &&
                             centsOf(service.value("mntUnitaireTTC", nlohmann::json()), unit) &&
                             centsOf(service.value("mntPrestationTTC", nlohmann::json()), ttc) &&
                             centsOf(service.value("mntPrestationHT", nlohmann::json()), ht) &&
                             centsOf(service.value("mntPrestationTVA", nlohmann::json()), tva);
        if (!amounts) {
            broken << at + QStringLiteral("an amount without two decimals");
            continue;
        }
        if (quantity <= 0 || unit <= 0 || ttc <= 0 || ht < 0 || tva < 0)
            broken << at + QStringLiteral("a negative or zero amount");
        // quantity (hundredths) x unit price (cents) against the total (cents) x 100.
        if (quantity * unit != ttc * 100)
            broken << at + QStringLiteral("TTC is not quantity x unit price");
        if (ht + tva != ttc)
            broken << at + QStringLiteral("HT + TVA is not TTC");
        const std::string unitName = service.value("unite", std::string());
        if (unitName != "HEURE" && unitName != "FORFAIT")
            broken << at + QStringLiteral("unit neither HEURE nor FORFAIT");
        const QString serviceMonth = monthOf(service.value("dateDebutEmploi", nlohmann::json()));
        if (serviceMonth != month ||
            serviceMonth != monthOf(service.value("dateFinEmploi", nlohmann::json())))
            broken << at + QStringLiteral("a period outside the request's month");
        sum += ttc;
    }
    if (sum != invoiceTTC)
        broken << QStringLiteral("the services do not add up to the invoice total");
    return broken;
}

// A text value of a registration: what it breaks, or "". Every text is printable (no control or
// format character, no line or paragraph separator) and has no blank or line end around it.
inline QString textFault(const nlohmann::json &value)
{
    if (!value.is_string())
        return QStringLiteral("is not a text");
    const QString text = QString::fromStdString(value.get<std::string>());
    static const QRegularExpression unprintable(QStringLiteral("[\\p{Cc}\\p{Cf}\\p{Zl}\\p{Zp}]"));
    if (unprintable.match(text).hasMatch())
        return QStringLiteral("holds a control or format character");
    static const QRegularExpression edges(QStringLiteral("\\A\\s|\\s\\z"));
    if (edges.match(text).hasMatch())
        return QStringLiteral("has blanks or line ends around it");
    return {};
}

// Every rule the registration message breaks, in words; empty when URSSAF's checks pass.
inline QStringList customerViolations(const QString &message)
{
    const nlohmann::json root = nlohmann::json::parse(message.toStdString(), nullptr, false);
    if (!root.is_object())
        return {QStringLiteral("not an object")};
    QStringList broken;
    // The value at a path of keys, null when a step is missing.
    const auto at = [&root](std::initializer_list<const char *> path) {
        const nlohmann::json *value = &root;
        for (const char *key : path) {
            if (!value->is_object() || !value->contains(key))
                return nlohmann::json();
            value = &(*value)[key];
        }
        return *value;
    };
    struct Text
    {
        std::initializer_list<const char *> path;
        const char *name;
        int minLength;
        int maxLength;
        const char *pattern; // for the whole value; none when null
    };
    const Text texts[] = {
        {{"civilite"}, "civilite", 1, 1, "[12]"},
        {{"nomNaissance"}, "nomNaissance", 1, 80, "[A-Za-z' -]+"},
        {{"nomUsage"}, "nomUsage", 0, 80, "[A-Za-z' -]*"},
        {{"prenoms"}, "prenoms", 1, 80, "[A-Za-z' -]+"},
        {{"dateNaissance"},
         "dateNaissance",
         23,
         23,
         "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}"},
        {{"numeroTelephonePortable"},
         "numeroTelephonePortable",
         10,
         12,
         "(0|\\+33)[6-7]([0-9]{2}){4}"},
        {{"adresseMail"}, "adresseMail", 3, 254, "[^@\\s]+@[^@\\s]+\\.[^@\\s]+"},
        {{"adressePostale", "numeroVoie"}, "numeroVoie", 1, 4, "[0-9]+"},
        {{"adressePostale", "lettreVoie"}, "lettreVoie", 0, 1, "[BTQC]?"},
        {{"adressePostale", "codeTypeVoie"}, "codeTypeVoie", 1, 4, "[A-Z]+"},
        {{"adressePostale", "libelleVoie"}, "libelleVoie", 1, 28, nullptr},
        {{"adressePostale", "complement"}, "complement", 0, 38, nullptr},
        {{"adressePostale", "lieuDit"}, "lieuDit", 0, 38, nullptr},
        {{"adressePostale", "codePostal"}, "codePostal", 5, 5, "[0-9]{5}"},
        {{"adressePostale", "codeCommune"}, "codeCommune", 5, 5, "[0-9][0-9AB][0-9]{3}"},
        {{"adressePostale", "libelleCommune"}, "libelleCommune", 1, 50, nullptr},
        {{"adressePostale", "codePays"}, "codePays", 5, 5, "[0-9]{5}"},
        {{"coordonneeBancaire", "bic"}, "bic", 8, 11, "[a-zA-Z]{6}[0-9a-zA-Z]{2}([0-9a-zA-Z]{3})?"},
        {{"coordonneeBancaire", "iban"},
         "iban",
         15,
         31,
         "[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{4}[0-9]{7}([a-zA-Z0-9]?){0,16}"},
        {{"coordonneeBancaire", "titulaire"}, "titulaire", 1, 100, nullptr},
        {{"lieuNaissance", "codePaysNaissance"}, "codePaysNaissance", 5, 5, "[0-9]{5}"},
    };
    for (const Text &text : texts) {
        const nlohmann::json value = at(text.path);
        const QString name = QString::fromLatin1(text.name);
        if (const QString fault = textFault(value); !fault.isEmpty()) {
            broken << name + u' ' + fault;
            continue;
        }
        const QString written = QString::fromStdString(value.get<std::string>());
        if (written.size() < text.minLength || written.size() > text.maxLength)
            broken << name + QStringLiteral(" is not %1 to %2 characters long")
                                 .arg(text.minLength)
                                 .arg(text.maxLength);
        if (text.pattern && !QRegularExpression(QRegularExpression::anchoredPattern(
                                                    QString::fromLatin1(text.pattern)))
                                 .match(written)
                                 .hasMatch())
            broken << name + QStringLiteral(" is not of its form");
        // A name's words stand one blank apart.
        const bool aName = name == u"nomNaissance" || name == u"nomUsage" || name == u"prenoms";
        if (aName && written.contains(QStringLiteral("  ")))
            broken << name + QStringLiteral(" holds two blanks in a row");
    }
    // Born in France: the commune and the department too.
    if (at({"lieuNaissance", "codePaysNaissance"}) == "99100") {
        for (const char *key : {"codeCommune", "libelleCommune"}) {
            if (const QString fault = textFault(at({"lieuNaissance", "communeNaissance", key}));
                !fault.isEmpty())
                broken << QString::fromLatin1(key) + QStringLiteral(" of birth ") + fault;
        }
        if (const QString fault = textFault(at({"lieuNaissance", "departementNaissance"}));
            !fault.isEmpty())
            broken << QStringLiteral("departementNaissance ") + fault;
    }
    return broken;
}

} // namespace UrssafMessageRules
