// The process ends with exit code 0 through "Quitter" and the close button, also with a
// dialog open, and after the work in flight when a request is being sent.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProbeRun
{
    int exitCode = -1;
    QJsonObject report;
    std::string errors;
};

ProbeRun runProbe(const QString &mode)
{
    QTemporaryDir folder;
    QProcess probe;
    probe.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    // Qt keeps some allocations until exit by design; leaks are checked by the suites.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(SHELL_PROBE_PATH), {mode});
    ProbeRun run;
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit) {
        run.errors = "the probe did not end normally: " + probe.errorString().toStdString();
        probe.kill();
        return run;
    }
    run.exitCode = probe.exitCode();
    run.errors = probe.readAllStandardError().toStdString();
    run.report = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    return run;
}

} // namespace

TEST(ExitCode, quitAndTheCloseButtonEndTheProcessWithZero)
{
    const ProbeRun quit = runProbe(QStringLiteral("quit-menu"));
    EXPECT_EQ(quit.exitCode, 0) << quit.errors;
    EXPECT_EQ(quit.report.value(QStringLiteral("mode")), QJsonValue("quit-menu"));

    const ProbeRun close = runProbe(QStringLiteral("close-with-dialog"));
    EXPECT_EQ(close.exitCode, 0) << close.errors;
    EXPECT_EQ(close.report.value(QStringLiteral("dialogOpen")), QJsonValue(true));
}

TEST(ExitCode, closingWhileARequestIsSentWaitsForItsAnswer)
{
    const ProbeRun run = runProbe(QStringLiteral("close-in-flight"));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.report.value(QStringLiteral("finishing")), QJsonValue(true));
    EXPECT_EQ(run.report.value(QStringLiteral("noticeShown")), QJsonValue(true));
    EXPECT_GE(run.report.value(QStringLiteral("elapsedMs")).toInt(), 290);
}
