// Runs the real host (runHost) on the offscreen platform and prints, as one JSON object, what
// the application received and how its window appeared; closes the window once it is shown.
// Started by HostTest with arguments of the test's choosing.

#include "host/Host.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QJsonObject report;
    const int exitCode = runHost(argc, argv, [&report](Host &host) {
        report[QStringLiteral("visibleAtStart")] = host.window().isVisible();
        report[QStringLiteral("applicationVersion")] = QCoreApplication::applicationVersion();
        report[QStringLiteral("arguments")] =
            QJsonArray::fromStringList(host.settings().entryArgumentList());
        auto *poll = new QTimer(&host.window());
        QObject::connect(poll, &QTimer::timeout, &host.window(), [&host, &report] {
            if (!host.window().isVisible() || report.contains(QStringLiteral("state")))
                return;
            report[QStringLiteral("state")] = int(host.window().windowState());
            host.window().close();
        });
        poll->start(5);
    });
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    return exitCode;
}
