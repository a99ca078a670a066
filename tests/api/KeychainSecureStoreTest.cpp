#include "app/data/KeychainSecureStore.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString secretsService = QStringLiteral("org.freedesktop.secrets");

bool secretsServiceRunning()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(secretsService).value();
}

} // namespace

// The one test of the real platform keychain: a gnome-keyring of its own, unlocked with an
// empty password, on the session bus that ./test provides with dbus-run-session.
class KeychainSecureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
            !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run through ./test, which starts one)";
        if (secretsServiceRunning())
            return; // a keyring already serves this bus

        ASSERT_TRUE(_home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), _home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("HOME"), _home.path());
        _daemon.setProcessEnvironment(environment);
        _daemon.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                       QStringLiteral("--components=secrets")});
        ASSERT_TRUE(_daemon.waitForStarted()) << "gnome-keyring-daemon cannot be started";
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
        ASSERT_TRUE(secretsServiceRunning()) << "gnome-keyring-daemon did not register: "
                                             << _daemon.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        if (_daemon.state() != QProcess::NotRunning) {
            _daemon.terminate();
            if (!_daemon.waitForFinished(5000))
                _daemon.kill();
        }
    }

private:
    QTemporaryDir _home;
    QProcess _daemon;
};

TEST_F(KeychainSecureStoreTest, writesReadsBackAndRemoves)
{
    const QString service =
        QStringLiteral("quarvo_desk_test_") + QUuid::createUuid().toString(QUuid::Id128);
    KeychainSecureStore store(service);
    const QString key = QStringLiteral("client-secret");
    const QString secret = QStringLiteral("sécret:%1").arg(service);

    EXPECT_EQ(QCoro::waitFor(store.read(key)).status, SecureStore::ReadResult::Status::notFound);
    ASSERT_TRUE(QCoro::waitFor(store.write(key, secret)));

    const SecureStore::ReadResult read = QCoro::waitFor(store.read(key));
    EXPECT_TRUE(read.found());
    EXPECT_EQ(read.value, secret);

    EXPECT_TRUE(QCoro::waitFor(store.remove(key)));
    EXPECT_EQ(QCoro::waitFor(store.read(key)).status, SecureStore::ReadResult::Status::notFound);
}
