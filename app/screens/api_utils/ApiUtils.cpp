#include "app/screens/api_utils/ApiUtils.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/shell/Internet.h"

#include <QCoroFuture>

#include <chrono>

QString ApiUtils::notLoginText(const QString &prefix)
{
    return prefix + QStringLiteral(", vous devez être connecté au serveur de L'urssaf.\n"
                                   "Vérifiez vos identifiants d'accès au service ou votre "
                                   "connexion internet.");
}

ShowInformationOptions ApiUtils::notLoginOptions(const QString &prefix)
{
    return {.messageIcon = Glyphs::cancel,
            .messageIconColor = 0xFFF44336,
            .messageText = notLoginText(prefix),
            .title = QStringLiteral("Pas de connexion")};
}

MessageDialog ApiUtils::openNotLoginMsg(QWidget *context, const QString &prefix)
{
    return Dialogs::openInformation(context, notLoginOptions(prefix));
}

QCoro::Task<void> ApiUtils::notLoginMsg(QWidget *context, const QString &prefix)
{
    co_await Dialogs::answerOf(openNotLoginMsg(context, prefix));
}

ShowInformationOptions ApiUtils::notConnectedOptions(const QString &prefix, const QString &cause)
{
    ShowInformationOptions options = notLoginOptions(prefix);
    options.messageText =
        prefix + QStringLiteral(", vous devez être connecté au serveur de L'urssaf.\n") + cause;
    return options;
}

QString ApiUtils::noCredentialsCause()
{
    return QStringLiteral("Vos identifiants d'accès au service de l'Urssaf ne sont pas "
                          "renseignés\u00A0: saisissez-les dans le menu [Fichier] => [Connexion à "
                          "l'Urssaf].");
}

QString ApiUtils::noNetworkCause()
{
    return QStringLiteral("Aucune connexion internet n'est active sur cet ordinateur. Vérifiez "
                          "votre connexion internet.");
}

QString ApiUtils::failedConnexionCause()
{
    const QString cause = ApiCause::ofConnexion(ApiAccess);
    if (ApiAccess.lastConnexionRefused)
        return cause + QStringLiteral("\u00A0: corrigez-les dans le menu [Fichier] => [Connexion à "
                                      "l'Urssaf].");
    return cause.endsWith(u'.') ? cause : cause + u'.';
}

QCoro::Task<bool> ApiUtils::connectForUser(QPointer<QWidget> context, QString prefix)
{
    if (ApiAccess.checkConnexion())
        co_return true;
    QString cause;
    if (!ApiAccess.checkLogin()) {
        cause = noCredentialsCause();
    } else {
        // One token request at a time: the one under way (the background connection's) answers
        // for this action too.
        const bool waited = ApiAccess.isConnecting;
        if (waited) {
            // Awaited without its result (a request the run's end cut short has none). Named
            // before the await (GCC 12 mishandles a temporary of an awaited expression).
            QFuture<void> underWay(ApiAccess.connexionUnderWay());
            co_await underWay;
        }
        if (ApiAccess.checkConnexion())
            co_return true;
        const bool online = waited || co_await Internet::checkDatasConnectionAsync();
        if (!online) {
            cause = noNetworkCause();
        } else {
            if (!waited)
                co_await ApiAccess.connexion();
            if (ApiAccess.checkConnexion())
                co_return true;
            cause = failedConnexionCause();
        }
    }
    if (context) {
        const ShowInformationOptions message = notConnectedOptions(prefix, cause);
        co_await Dialogs::showInformation(context, message);
    }
    co_return false;
}
