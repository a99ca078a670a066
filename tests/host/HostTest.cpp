#include "host/Host.h"
#include "host/NativeServices.h"

#include "common/desktop/platform/WindowManagement.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Host, revealsTheWindowInItsNormalStateOnlyOnTheFirstFrame)
{
    Host host(LaunchSettings{});
    ASSERT_TRUE(host.start());
    EXPECT_FALSE(host.window().isVisible());
    EXPECT_EQ(host.window().size(), QSize(1280, 720));

    ASSERT_TRUE(QTest::qWaitFor([&] { return host.window().isVisible(); }, 20000));
    EXPECT_EQ(host.window().windowState(), Qt::WindowNoState);
    EXPECT_EQ(host.window().windowTitle(), QStringLiteral("Quarvo Urssaf - Avance Immédiate"));
    EXPECT_TRUE(host.revealWindow()) << "a second reveal finds the window visible";
}

TEST(Host, closingTheWindowEndsTheEventLoopWithExitCodeZero)
{
    Host host(LaunchSettings{});
    ASSERT_TRUE(host.start());
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &host.window(), [&host] {
        if (host.window().isVisible())
            host.window().close();
    });
    closer.start(5);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(host.window().isVisible());
}

TEST(Host, registersTheNineNativeServicesInOrder)
{
    Host host(LaunchSettings{});
    ASSERT_TRUE(host.start());
    EXPECT_EQ(
        host.services().registrationOrder(),
        (QStringList{"connectivity", "file_dialogs", "secure_storage", "permissions", "printing",
                     "display_geometry", "sqlite", "url_launcher", "window_management"}));

    // The window management service drives the host's own window.
    host.services().windowManagement().setTitle(QStringLiteral("titre"));
    EXPECT_EQ(host.window().windowTitle(), QStringLiteral("titre"));
}

TEST(Host, theRealEntryHandsTheArgumentsOnUnchangedAndExitsWithZero)
{
    const QStringList arguments{QStringLiteral("a"), QStringLiteral("b c"),
                                QStringLiteral("\u00E9t\u00E9"), QStringLiteral("-style"),
                                QString()};
    // The application starts in the probe: its data folders and preferences go to a temporary
    // folder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess probe;
    probe.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       folder.filePath(QStringLiteral("config")));
    // Qt keeps some allocations until exit by design; leaks are checked by the suites.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(HOST_PROBE_PATH), arguments);
    ASSERT_TRUE(probe.waitForFinished(60000)) << probe.errorString().toStdString();
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    const QJsonObject report = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    EXPECT_EQ(report.value(QStringLiteral("arguments")).toArray(),
              QJsonArray::fromStringList(arguments));
    EXPECT_EQ(report.value(QStringLiteral("visibleAtStart")), QJsonValue(false));
    EXPECT_EQ(report.value(QStringLiteral("state")), QJsonValue(int(Qt::WindowNoState)));
    EXPECT_EQ(report.value(QStringLiteral("applicationVersion")), QJsonValue("1.2.2.31"));
}
