// Starts the real application offscreen, through its composition root, in a temporary data
// folder over the sample accounting file and the local URSSAF stand-in, and writes one PNG per
// screen and state for review. Usage: screen-tour <output folder>

#include "Tour.h"

#include "app/shell/MainWindow.h"
#include "common/widgets/kit/KitTime.h"
#include "host/Host.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QApplication>
#include <QLocale>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <QCoroTask>

namespace {

QCoro::Task<void> tourThenQuit(Tour &tour, AppHarness &harness, int &written)
{
    MyApp &app = harness.start();
    written = co_await tour.run({harness, app, harness.host().window()});
    QApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    // A 1920 x 1080 offscreen display, so that the window and its popups are placed as on a
    // desktop (the offscreen platform's own display is smaller than the window).
    QTemporaryDir platformFolder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = platformFolder.filePath(QStringLiteral("offscreen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens":[{"name":"tour","x":0,"y":0,"width":1920,"height":1080,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    QApplication application(argc, argv);
    // Shown as the application's users see it: dates and numbers in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        err << "usage: screen-tour <output folder>\n";
        return 2;
    }
    QDir output(args[1]);
    if (!output.mkpath(QStringLiteral("."))) {
        err << "screen-tour: cannot create " << args[1] << "\n";
        return 1;
    }
    const QString outputPath = output.absolutePath();
    applyProductIdentity();
    kit::setImmediateAnimations(true);

    Tour tour{QDir(outputPath)};
    addShellStops(tour);
    addSettingsStops(tour);
    addCustomerStops(tour);
    addPaymentRequestStops(tour);
    addDashboardStops(tour);
    addSearchStops(tour);
    addBackupStops(tour);

    int written = 0;
    {
        AppHarness harness;
        harness.keychain().holdReads = true;
        tourThenQuit(tour, harness, written);
        QApplication::exec();
    }
    QTextStream(stdout) << written << " images written to " << outputPath << "\n";
    return tour.failures().isEmpty() ? 0 : 1;
}
