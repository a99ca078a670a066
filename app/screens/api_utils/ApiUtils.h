#pragma once

#include "common/widgets/dialogs/Dialogs.h"

#include <QPointer>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

// What the screens that call URSSAF share.
class ApiUtils
{
public:
    // The "Pas de connexion" message shown when an action needs the URSSAF connection and
    // none is held (the caller tests the connection): `prefix` ("Pour inscrire un client"),
    // then ", vous devez être connecté au serveur de L'urssaf.", a line feed and the advice to
    // check the credentials or the internet connection. One close button; a click outside
    // closes it too. Completes once it has closed.
    static QCoro::Task<void> notLoginMsg(QWidget *context, const QString &prefix);
    // The same message opened without waiting.
    static MessageDialog openNotLoginMsg(QWidget *context, const QString &prefix);

    static QString notLoginText(const QString &prefix);
    static ShowInformationOptions notLoginOptions(const QString &prefix);

    // Shows the pressed control busy (true) while a press waits for URSSAF, and as before
    // (false) once the answer came.
    using PressBusy = std::function<void(bool busy)>;

    // The URSSAF connection a user's own action needs (a send, a registration): true when a
    // valid token is held, else (once the user has said whose the stored credentials are when
    // they were not confirmed for the provider's numbers in force: CredentialsQuestion, false
    // when left unanswered or refused) a token is asked for at once, whatever the background
    // connection's back-off (which then starts its waits again from the first) and whatever
    // the network state the system reports (it may be out of date), or the answer of the token
    // request already under way is awaited. While it waits, `busy` shows the pressed control
    // busy, the pointer is the busy one, and any other press that needs the connection is
    // ignored (answered false at once, without a message). When no token comes, the "Pas de
    // connexion" message names why (no credentials; no network when URSSAF could not be
    // reached while the system reports no network; credentials refused, URSSAF unreachable or
    // unavailable) over `context`, and the answer is false.
    static QCoro::Task<bool> connectForUser(QPointer<QWidget> context, QString prefix,
                                            PressBusy busy = {});
    // A user's press waits for its token now.
    static bool userPressWaiting();
    // The "Pas de connexion" message with the cause in place of the general advice.
    static ShowInformationOptions notConnectedOptions(const QString &prefix, const QString &cause);
    static QString noCredentialsCause();
    static QString noNetworkCause();
    // Why the last token request gave no token (ApiAccess).
    static QString failedConnexionCause();
};
