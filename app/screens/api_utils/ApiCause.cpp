#include "app/screens/api_utils/ApiCause.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/ApiResponses.h"

namespace ApiCause {

// The line of each failure without a usable answer; `unsent` when it differs for a request
// that never reached URSSAF.
struct FailureLine
{
    ApiFailure failure;
    const char16_t *sent;
    const char16_t *unsent = nullptr;
};

constexpr FailureLine failureLines[] = {
    {.failure = ApiFailure::addressRefused,
     .sent = u"L'adresse du serveur de l'Urssaf n'est pas une adresse sécurisée (https)\u00A0: la "
             u"connexion n'a pas été tentée."},
    {.failure = ApiFailure::unreachable,
     .sent = u"Le serveur de l'Urssaf n'a pas pu être joint. Vérifiez votre connexion internet."},
    {.failure = ApiFailure::secureConnection,
     .sent =
         u"La connexion sécurisée au serveur de l'Urssaf a été refusée\u00A0: son certificat n'a "
         u"pas pu être vérifié (certificat expiré, d'un autre serveur ou d'une autorité "
         u"inconnue)."},
    {.failure = ApiFailure::timeout,
     .sent = u"Le serveur de l'Urssaf n'a pas répondu à temps.",
     .unsent = u"Le serveur de l'Urssaf n'a pas pu être joint à temps. Vérifiez votre connexion "
               u"internet."},
    {.failure = ApiFailure::dropped,
     .sent = u"La connexion avec le serveur de l'Urssaf a été coupée avant sa réponse."},
    {.failure = ApiFailure::unreadable,
     .sent = u"La réponse du serveur de l'Urssaf n'a pas pu être lue."},
    {.failure = ApiFailure::unconfirmed,
     .sent = u"Rien n'a été envoyé à l'Urssaf\u00A0: les identifiants Urssaf enregistrés n'ont "
             u"pas été confirmés pour les numéros du prestataire en vigueur."},
    {.failure = ApiFailure::refusedBody,
     .sent = u"Rien n'a été envoyé à l'Urssaf\u00A0: une valeur ne respecte pas ses règles."},
};

consteval bool apiCauseLinesInFailureOrder()
{
    int position = static_cast<int>(ApiFailure::none);
    for (const FailureLine &line : failureLines) {
        if (static_cast<int>(line.failure) != ++position || !line.sent)
            return false;
    }
    return position == static_cast<int>(ApiFailure::refusedBody);
}
static_assert(apiCauseLinesInFailureOrder(), "one line per ApiFailure but none, in its order");

// "" for none.
QString ofFailure(ApiFailure failure, bool requestSent)
{
    for (const FailureLine &line : failureLines) {
        if (line.failure == failure)
            return QString::fromUtf16(!requestSent && line.unsent ? line.unsent : line.sent);
    }
    return {};
}

} // namespace ApiCause

QString ApiCause::of(const ApiResponse &answer)
{
    if (answer.httpStatus == 401)
        return tokenRefused();
    if (answer.failure == ApiFailure::refusedBody)
        return ofFailure(answer.failure, false) + u'\n' + answer.refusedValue;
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
        return QStringLiteral("L'Urssaf a répondu\u00A0: ") + error->code + QStringLiteral(" - ") +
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
    return QStringLiteral(
               "Le serveur de l'Urssaf a répondu par une page d'erreur (erreur %1)\u00A0: "
               "il est peut-être indisponible. Réessayez plus tard.")
        .arg(status);
}

QString ApiCause::tokenRefused()
{
    return QStringLiteral("L'Urssaf n'accepte plus la connexion en cours (jeton refusé)\u00A0: "
                          "l'application s'est déconnectée et va se reconnecter. Réessayez "
                          "dans quelques instants.");
}
