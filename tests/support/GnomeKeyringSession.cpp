#include "tests/support/GnomeKeyringSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>

namespace {

const QString secretsService = QStringLiteral("org.freedesktop.secrets");

} // namespace

bool GnomeKeyringSession::secretsServiceRunning()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(secretsService).value();
}

GnomeKeyringSession::Outcome GnomeKeyringSession::start(QString *error)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        !QDBusConnection::sessionBus().isConnected())
        return Outcome::noSessionBus;
    if (secretsServiceRunning())
        return Outcome::ready; // a keyring already serves this bus

    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return Outcome::failed;
    };
    if (!_home.isValid())
        return fail(QStringLiteral("no temporary folder"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), _home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("HOME"), _home.path());
    _daemon.setProcessEnvironment(environment);
    _daemon.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                   QStringLiteral("--components=secrets")});
    if (!_daemon.waitForStarted())
        return fail(QStringLiteral("gnome-keyring-daemon cannot be started"));
    // An empty password line: the daemon creates the login keyring with it and unlocks it.
    _daemon.write("\n");
    _daemon.waitForBytesWritten();
    _daemon.closeWriteChannel();

    const QDeadlineTimer deadline(10000);
    while (!secretsServiceRunning() && !deadline.hasExpired() &&
           _daemon.state() == QProcess::Running)
        _daemon.waitForReadyRead(20);
    // What the daemon prints are the variables its clients need.
    if (!_daemon.canReadLine())
        _daemon.waitForReadyRead(1000);
    for (const QByteArray &line : _daemon.readAllStandardOutput().split('\n')) {
        const qsizetype equal = line.indexOf('=');
        if (equal > 0)
            qputenv(line.left(equal).constData(), line.mid(equal + 1));
    }
    if (!secretsServiceRunning())
        return fail(QStringLiteral("gnome-keyring-daemon did not register: ") +
                    QString::fromLocal8Bit(_daemon.readAllStandardError()));
    return Outcome::ready;
}

GnomeKeyringSession::~GnomeKeyringSession()
{
    if (_daemon.state() != QProcess::NotRunning) {
        _daemon.terminate();
        if (!_daemon.waitForFinished(5000))
            _daemon.kill();
    }
}
