#include "app/screens/api_utils/ApiUtils.h"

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
