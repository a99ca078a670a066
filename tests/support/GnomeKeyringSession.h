#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A gnome-keyring daemon of the test's own, serving the Secret Service on the session bus that
// ./test provides with dbus-run-session, its login keyring created and unlocked with an empty
// password. When a keyring already serves the bus, nothing is started. The daemon stops when
// the object goes.
class GnomeKeyringSession
{
public:
    GnomeKeyringSession() = default;
    ~GnomeKeyringSession();
    GnomeKeyringSession(const GnomeKeyringSession &) = delete;
    GnomeKeyringSession &operator=(const GnomeKeyringSession &) = delete;

    enum class Outcome { ready, noSessionBus, failed };
    // Starts the daemon when needed; `error` tells why it failed.
    Outcome start(QString *error = nullptr);

    static bool secretsServiceRunning();

private:
    QTemporaryDir _home;
    QProcess _daemon;
};
