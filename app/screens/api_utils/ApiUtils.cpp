#include "app/screens/api_utils/ApiUtils.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/shell/Internet.h"

#include <QCoroFuture>
#include <QGuiApplication>

#include <chrono>
#include <utility>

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

namespace {

// A user's press waiting for its token: the pressed control shows it (`busy`), the pointer is
// the busy one, and every other press that needs the connection is ignored meanwhile, so that
// one answer brings one message.
class UserPressWait
{
public:
    explicit UserPressWait(ApiUtils::PressBusy busy)
        : _busy(std::move(busy))
    {
        waiting = true;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        if (_busy)
            _busy(true);
    }
    ~UserPressWait() { end(); }
    UserPressWait(const UserPressWait &) = delete;
    UserPressWait &operator=(const UserPressWait &) = delete;

    void end()
    {
        if (!_waiting)
            return;
        _waiting = false;
        waiting = false;
        QGuiApplication::restoreOverrideCursor();
        if (_busy)
            _busy(false);
    }

    inline static bool waiting = false;

private:
    ApiUtils::PressBusy _busy;
    bool _waiting = true;
};

} // namespace

bool ApiUtils::userPressWaiting()
{
    return UserPressWait::waiting;
}

QCoro::Task<bool> ApiUtils::connectForUser(QPointer<QWidget> context, QString prefix,
                                           PressBusy busy)
{
    if (ApiAccess.checkConnexion())
        co_return true;
    // Another press already waits for its answer: this one is ignored.
    if (UserPressWait::waiting)
        co_return false;
    // Credentials not confirmed for the provider's numbers in force: the user says whose they
    // are before anything goes to URSSAF.
    if (ApiAccess.checkLogin() && !ApiAccess.mayCall()) {
        const CredentialsQuestion::Settled settled = co_await CredentialsQuestion::settle(context);
        if (settled == CredentialsQuestion::Settled::unserved)
            co_return false;
        if (ApiAccess.checkConnexion())
            co_return true;
    }
    QString cause;
    if (!ApiAccess.checkLogin()) {
        cause = noCredentialsCause();
    } else {
        UserPressWait wait(std::move(busy));
        // One token request at a time: the one under way (the background connection's) answers
        // for this action too. The network state is not asked first: it may be out of date
        // (a network back since the start), and only the request itself tells.
        if (ApiAccess.isConnecting) {
            // Awaited without its result (a request the run's end cut short has none). Named
            // before the await (GCC 12 mishandles a temporary of an awaited expression).
            QFuture<void> underWay(ApiAccess.connexionUnderWay());
            co_await underWay;
        } else {
            co_await ApiAccess.connexion();
        }
        wait.end();
        if (ApiAccess.checkConnexion())
            co_return true;
        // URSSAF out of reach while the system reports no network: the network is the cause.
        const bool noNetwork =
            ApiAccess.lastConnexionFailure == ApiFailure::unreachable && !Internet::connected();
        cause = noNetwork ? noNetworkCause() : failedConnexionCause();
    }
    if (context) {
        const ShowInformationOptions message = notConnectedOptions(prefix, cause);
        co_await Dialogs::showInformation(context, message);
    }
    co_return false;
}
