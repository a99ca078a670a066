// Runs the whole application (through the run harness) in its own process and ends it the way
// the command line asks, printing one JSON object with what happened; the exit code is the
// event loop's. Started by ExitCodeTest.
//   quit-menu          "Quitter" chosen in the "Fichier" menu
//   close-with-dialog  the window's close button while a registered dialog is open
//   close-in-flight    the close button while a payment request is being sent (released later)

#include "app/data/api/InFlightWork.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/window/WindowSetup.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "host/Host.h"
#include "tests/support/app/AppHarness.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const QString mode = QApplication::arguments().value(1);
    QJsonObject report;
    int exitCode = -1;
    {
        AppHarness harness;
        MyApp &app = harness.start();
        std::optional<InFlightWork::Guard> sending;
        QElapsedTimer clock;
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&] {
            if (!AppFlags::appInitialized || !app.windowSetup()->isDone() ||
                app.menuModel().items.empty())
                return;
            poll->stop();
            MainWindow &window = harness.host().window();
            clock.start();
            if (mode == QLatin1String("quit-menu")) {
                for (QAction *action : app.container()->menuBar()->menuAt(0)->actions())
                    if (action->text() == QStringLiteral("Quitter"))
                        action->trigger();
            } else if (mode == QLatin1String("close-with-dialog")) {
                WindowsManager::instance().open(QStringLiteral("about"));
                ModalRoute::push(new QWidget);
                report[QStringLiteral("dialogOpen")] = ModalRoute::top() != nullptr;
                QTimer::singleShot(50, &window, [&window] { window.close(); });
            } else if (mode == QLatin1String("close-in-flight")) {
                sending.emplace(InFlightWork::hold());
                window.close();
                report[QStringLiteral("finishing")] = AppExit::finishing();
                report[QStringLiteral("noticeShown")] =
                    window.findChild<FinishingNotice *>() != nullptr;
                QTimer::singleShot(300, &window, [&sending] { sending.reset(); });
            }
        });
        poll->start(10);
        exitCode = QApplication::exec();
        report[QStringLiteral("elapsedMs")] = clock.isValid() ? clock.elapsed() : -1;
    }
    report[QStringLiteral("mode")] = mode;
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    return exitCode;
}
