#pragma once

#include "common/widgets/dialogs/Dialogs.h"

#include <QString>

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
};
