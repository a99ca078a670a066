// The application started through its composition root in the current folder, as a second
// double click on the icon starts it: the keychain in memory, the network off, the accounting
// file given on the command line (found at the default location). Started by DataFolderLockTest.
//   data_folder_probe hold <accounting file>    prints {"started":true} once the start-up has
//                                               finished, then runs until it is killed
//   data_folder_probe start <accounting file>   prints what the start-up came to and ends:
//                                               {"initialized", "failure", "ownDatabaseOpen",
//                                               "accountingOpen"}

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "host/Host.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    applyProductIdentity();
    QApplication application(argc, argv);
    const QString mode = QApplication::arguments().value(1);
    pathUtils::setApplicationSupportDirectory(QDir::current().filePath(QStringLiteral("support")));
    QuarvoCompta::defaultLocation = QApplication::arguments().value(2);

    ServiceReplacements replacements;
    auto offline = std::make_unique<FakeConnectivityProbe>();
    offline->connections = QList<ConnectionKind>{};
    replacements.connectivity = std::move(offline);
    replacements.secureStore = std::make_shared<HarnessSecureStore>();
    Host host(LaunchSettings{}, std::move(replacements));
    if (!host.start())
        return 1;
    MyApp &app = host.startApplication();

    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        const bool initialized = AppFlags::appInitialized;
        if (!initialized && app.startupFailure().isEmpty())
            return;
        poll->stop();
        QJsonObject report;
        if (mode == QLatin1String("hold")) {
            report[QStringLiteral("started")] = initialized;
        } else {
            report[QStringLiteral("initialized")] = initialized;
            report[QStringLiteral("failure")] = app.startupFailure();
            report[QStringLiteral("ownDatabaseOpen")] = sqlite::database != nullptr;
            report[QStringLiteral("accountingOpen")] = QuarvoCompta::linkId != 0;
        }
        std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        if (mode != QLatin1String("hold"))
            QApplication::exit(0);
    });
    poll->start(10);
    return QApplication::exec();
}
