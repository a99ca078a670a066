// The application started through its composition root in the current folder, as a second
// double click on the icon starts it: the keychain in memory, the network off, the accounting
// file given on the command line (found at the default location). Started by DataFolderLockTest.
//   data_folder_probe hold <accounting file>    prints {"started":true} once the start-up has
//                                               finished, then runs until it is killed
//   data_folder_probe start <accounting file>   prints what the start-up came to and ends:
//                                               {"initialized", "failure", "ownDatabaseOpen",
//                                               "accountingOpen"}
//   data_folder_probe refuse <accounting file> <URSSAF address>
//                                               the network on and the stand-in's credentials
//                                               in the keychain; once the start-up has stopped
//                                               and the shell's timers have had time to tick,
//                                               prints what the window offers {"failure",
//                                               "menus", "routes", "title", "buttons"}, then
//                                               presses the message's button and runs on
//                                               until something ends the process
//   data_folder_probe close-at-start <accounting file>
//                                               once the window shows, a read of the own
//                                               database that only ends when stopped runs on a
//                                               worker thread (as a page read of a large file
//                                               does); prints {"closing":true} and closes the
//                                               window during the start-up, then ends as the
//                                               host ends
//   data_folder_probe close-settled <accounting file>
//                                               once the start-up has finished, stores a
//                                               request named "FERMETURE" as a road does, prints
//                                               {"closing":true} and closes the window, then
//                                               ends as the host ends
// The probe is held to the rights of files as a user is, also when the tests run as root.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/support/FileRightsEnforced.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const FileRightsEnforced asAUser;
    applyProductIdentity();
    QApplication application(argc, argv);
    const QString mode = QApplication::arguments().value(1);
    pathUtils::setApplicationSupportDirectory(QDir::current().filePath(QStringLiteral("support")));
    QuarvoCompta::defaultLocation = QApplication::arguments().value(2);

    const bool refuse = mode == QLatin1String("refuse");
    ServiceReplacements replacements;
    auto network = std::make_unique<FakeConnectivityProbe>();
    if (!refuse)
        network->connections = QList<ConnectionKind>{};
    replacements.connectivity = std::move(network);
    auto keychain = std::make_shared<HarnessSecureStore>();
    if (refuse) {
        keychain->holdTestServerCredentials();
        ApiAccess.apiBaseUrl = QUrl(QApplication::arguments().value(3));
    }
    replacements.secureStore = keychain;
    Host host(LaunchSettings{}, std::move(replacements));
    if (!host.start())
        return 1;
    MyApp &app = host.startApplication();

    const bool closeAtStart = mode == QLatin1String("close-at-start");
    if (closeAtStart || mode == QLatin1String("close-settled")) {
        auto *closing = new QTimer(&app);
        QObject::connect(closing, &QTimer::timeout, &app, [&host, closing, closeAtStart] {
            if (closeAtStart ? !host.window().isVisible() || !sqlite::database
                             : !AppFlags::appInitialized)
                return;
            closing->stop();
            if (closeAtStart) {
                const QString own = sqlite::database->path();
                QThreadPool::globalInstance()->start([own] {
                    try {
                        SqliteConnection reader(own, {.readOnly = true});
                        reader.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                    "SELECT i + 1 FROM n) SELECT count(*) FROM n"));
                    } catch (const std::exception &) {
                        // Stopped: the process is ending.
                    }
                });
            } else {
                sqlite::connection().execute(
                    QStringLiteral("INSERT INTO [PAYMENT_REQUEST] ([IdKey], [IdFile], [Deleted], "
                                   "[InvoiceNo]) VALUES (?, 1, 0, ?)"),
                    {QStringLiteral("0000fe4d-0000-11ef-9a3b-0242ac120002"),
                     QStringLiteral("FERMETURE")});
            }
            std::printf("{\"closing\":%s}\n",
                        closeAtStart && AppFlags::appInitialized ? "false" : "true");
            std::fflush(stdout);
            host.window().close();
        });
        closing->start(1);
        const int code = QApplication::exec();
        AppExit::leaveWorkersBehind(code);
        return code;
    }

    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [&] {
        const bool initialized = AppFlags::appInitialized;
        if (!initialized && app.startupFailure().isEmpty())
            return;
        poll->stop();
        QJsonObject report;
        if (refuse) {
            // The shell's timers tick every half second: three times over.
            QTimer::singleShot(1500, &app, [&app] {
                QJsonObject told;
                told[QStringLiteral("failure")] = app.startupFailure();
                told[QStringLiteral("menus")] = qsizetype(app.menuModel().items.size());
                told[QStringLiteral("routes")] = ModalRoute::stack().size();
                ModalRoute *top = ModalRoute::top();
                auto *message = top ? top->findChild<ZuDialogButtons *>() : nullptr;
                const QList<DialogButton *> buttons =
                    message ? message->findChildren<DialogButton *>() : QList<DialogButton *>{};
                told[QStringLiteral("title")] = message ? message->titleText()->text() : QString();
                told[QStringLiteral("buttons")] = buttons.size();
                std::printf("%s\n", QJsonDocument(told).toJson(QJsonDocument::Compact).constData());
                std::fflush(stdout);
                if (buttons.size() != 1) {
                    QApplication::exit(2);
                    return;
                }
                DialogButton *button = buttons.first();
                const QPointF at = QRectF(button->rect()).center();
                QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(button, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(button, &release);
            });
            return;
        }
        if (mode == QLatin1String("hold")) {
            report[QStringLiteral("started")] = initialized;
        } else {
            report[QStringLiteral("initialized")] = initialized;
            report[QStringLiteral("failure")] = app.startupFailure();
            report[QStringLiteral("ownDatabaseOpen")] = sqlite::database != nullptr;
            report[QStringLiteral("accountingOpen")] = QuarvoCompta::linkId != 0;
            report[QStringLiteral("storedAtClose")] =
                sqlite::database ? sqlite::getRowsCountAsync(QStringLiteral("PAYMENT_REQUEST"),
                                                             QStringLiteral("[InvoiceNo] = ?"),
                                                             {QStringLiteral("FERMETURE")})
                                 : -1;
        }
        std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        if (mode != QLatin1String("hold"))
            QApplication::exit(0);
    });
    poll->start(10);
    return QApplication::exec();
}
