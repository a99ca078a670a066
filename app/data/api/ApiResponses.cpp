#include "app/data/api/ApiResponses.h"

#include "app/data/api/ApiJson.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>

namespace {

using ApiJson::Json;

QString answerText(const Json &map, const char *key)
{
    return DataUtils::checkString(ApiJson::value(map, key));
}

std::string answerUtf8(const QString &value)
{
    return value.toStdString();
}

QString compact(const Json &map)
{
    return QString::fromStdString(map.dump());
}

// The decoded answer when it is an object, or the first element of an array of objects;
// nullopt with the reason otherwise.
std::optional<Json> objectOrFirstOfArray(const QString &answer, QString *error)
{
    std::optional<Json> decoded = ApiJson::parse(answer, error);
    if (!decoded)
        return std::nullopt;
    if (decoded->is_array()) {
        if (decoded->empty()) {
            *error = QStringLiteral("empty array");
            return std::nullopt;
        }
        decoded = Json((*decoded)[0]);
    }
    if (!decoded->is_object()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return decoded;
}

// URSSAF sometimes renders an error as {code: C, message: M, description: D}, without quotes;
// this puts the quotes in so that the text decodes as JSON.
QString quotePlainRendering(QString answer)
{
    answer.replace(QStringLiteral("code: "), QStringLiteral("\"code\": \""));
    answer.replace(QStringLiteral(", message: "), QStringLiteral("\", \"message\": \""));
    answer.replace(QStringLiteral(", description: "), QStringLiteral("\", \"description\": \""));
    answer.replace(QStringLiteral("}"), QStringLiteral("\"}"));
    return answer;
}

} // namespace

void ErrorResponse::fromJsonString(const QString &answer)
{
    const QString json = answer.contains(QLatin1Char('"')) ? answer : quotePlainRendering(answer);
    QString error;
    const std::optional<Json> map = objectOrFirstOfArray(json, &error);
    if (!map) {
        qWarning().noquote() << QStringLiteral("**ERROR (ErrorResponse.fromJsonString) => ") +
                                    error;
        return;
    }
    fromMap(*map);
}

void ErrorResponse::fromMap(const Json &map)
{
    code = answerText(map, "code");
    message = answerText(map, "message");
    description = answerText(map, "description");
}

Json ErrorResponse::toMap() const
{
    Json map = Json::object();
    map["code"] = answerUtf8(code);
    map["message"] = answerUtf8(message);
    map["description"] = answerUtf8(description);
    return map;
}

QString ErrorResponse::toJsonString() const
{
    return compact(toMap());
}

bool SendRequestResponse::check() const
{
    return !idClient.isEmpty() && !idDemandePaiement.isEmpty() && !numFactureTiers.isEmpty() &&
           !statut.isEmpty();
}

bool SendRequestResponse::fromJsonString(const QString &answer)
{
    QString error;
    const std::optional<Json> map = objectOrFirstOfArray(answer, &error);
    if (!map) {
        qWarning().noquote() << QStringLiteral("**ERROR (SendRequestResponse.fromJsonString) => ") +
                                    error;
        return false;
    }
    fromMap(*map);
    return true;
}

void SendRequestResponse::fromMap(const Json &map)
{
    idClient = answerText(map, "idClient");
    idDemandePaiement = answerText(map, "idDemandePaiement");
    numFactureTiers = answerText(map, "numFactureTiers");
    statut = answerText(map, "statut");
    const auto found = map.is_object() ? map.find("errors") : map.end();
    errors = (found == map.end() || found->is_null()) ? QString() : ApiJson::render(*found);
}

Json SendRequestResponse::toMap() const
{
    Json map = Json::object();
    map["idClient"] = answerUtf8(idClient);
    map["idDemandePaiement"] = answerUtf8(idDemandePaiement);
    map["numFactureTiers"] = answerUtf8(numFactureTiers);
    map["statut"] = answerUtf8(statut);
    map["errors"] = answerUtf8(errors);
    return map;
}

QString SendRequestResponse::toJsonString() const
{
    return compact(toMap());
}

bool AddCustomerResponse::fromJsonString(const QString &answer)
{
    const std::optional<Json> map = ApiJson::parse(answer, nullptr);
    if (!map || !map->is_object())
        return false;
    fromMap(*map);
    return true;
}

void AddCustomerResponse::fromMap(const Json &map)
{
    idClient = answerText(map, "idClient");
}

Json AddCustomerResponse::toMap() const
{
    Json map = Json::object();
    map["idClient"] = answerUtf8(idClient);
    return map;
}

QString AddCustomerResponse::toJsonString() const
{
    return compact(toMap());
}
