#pragma once

// The published constraints of URSSAF's payment request (demandePaiement) that a message must
// meet to be accepted, checked on the message text itself. Header only; used by the message's
// golden tests and by the screens' tests of the whole road.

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
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d{2}$"));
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

} // namespace UrssafMessageRules
