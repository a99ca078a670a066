#include "app/screens/api_utils/ApiCause.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/ApiResponses.h"

namespace {

QString ofFailure(ApiFailure failure, bool requestSent)
{
    switch (failure) {
    case ApiFailure::none:
        return {};
    case ApiFailure::addressRefused:
        return QStringLiteral("L'adresse du serveur de l'Urssaf n'est pas une adresse sécurisée "
                              "(https) : la connexion n'a pas été tentée.");
    case ApiFailure::unreachable:
        return QStringLiteral("Le serveur de l'Urssaf n'a pas pu être joint. Vérifiez votre "
                              "connexion internet.");
    case ApiFailure::secureConnection:
        return QStringLiteral("La connexion sécurisée au serveur de l'Urssaf a été refusée : "
                              "son certificat n'a pas pu être vérifié (certificat expiré, d'un "
                              "autre serveur ou d'une autorité inconnue).");
    case ApiFailure::timeout:
        return requestSent ? QStringLiteral("Le serveur de l'Urssaf n'a pas répondu à temps.")
                           : QStringLiteral("Le serveur de l'Urssaf n'a pas pu être joint à "
                                            "temps. Vérifiez votre connexion internet.");
    case ApiFailure::dropped:
        return QStringLiteral("La connexion avec le serveur de l'Urssaf a été coupée avant sa "
                              "réponse.");
    case ApiFailure::unreadable:
        return QStringLiteral("La réponse du serveur de l'Urssaf n'a pas pu être lue.");
    }
    return {};
}

} // namespace

QString ApiCause::of(const ApiResponse &answer)
{
    if (answer.httpStatus == 401)
        return tokenRefused();
    if (answer.failure != ApiFailure::none)
        return ofFailure(answer.failure, answer.requestSent);
    if (const QString *body = answer.datasAs<QString>(); body && isHtmlPage(*body))
        return htmlPageText(answer.httpStatus);
    return {};
}

QString ApiCause::ofCall(const ApiResponse &answer)
{
    const QString cause = of(answer);
    if (!cause.isEmpty())
        return cause;
    const std::optional<ErrorResponse> &error = answer.error;
    if (error && !error->code.isEmpty())
        return QStringLiteral("L'Urssaf a répondu : ") + error->code + QStringLiteral(" - ") +
               error->message;
    return QStringLiteral("Le serveur de l'Urssaf a répondu par une erreur (réponse %1).")
        .arg(answer.httpStatus);
}

QString ApiCause::ofConnexion(const ApiAccessDatas &access)
{
    if (access.lastConnexionRefused)
        return QStringLiteral("Vos identifiants ne sont pas valides");
    if (access.lastConnexionFailure != ApiFailure::none)
        return ofFailure(access.lastConnexionFailure, true);
    if (access.lastConnexionStatus >= 500)
        return QStringLiteral("Le serveur de l'Urssaf est indisponible (erreur %1). Réessayez "
                              "plus tard.")
            .arg(access.lastConnexionStatus);
    if (access.lastConnexionStatus == 0)
        return QStringLiteral("La connexion au serveur de l'Urssaf a échoué.");
    return QStringLiteral("Le serveur de l'Urssaf n'a pas donné d'accès (réponse %1).")
        .arg(access.lastConnexionStatus);
}

bool ApiCause::isHtmlPage(const QString &body)
{
    const QString start = body.trimmed().left(64).toLower();
    return start.startsWith(u"<!doctype html") || start.startsWith(u"<html");
}

QString ApiCause::htmlPageText(int status)
{
    return QStringLiteral("Le serveur de l'Urssaf a répondu par une page d'erreur (erreur %1) : "
                          "il est peut-être indisponible. Réessayez plus tard.")
        .arg(status);
}

QString ApiCause::tokenRefused()
{
    return QStringLiteral("L'Urssaf n'accepte plus la connexion en cours (jeton refusé) : "
                          "l'application s'est déconnectée et va se reconnecter. Réessayez "
                          "dans quelques instants.");
}
