// Starts the real application offscreen, through its composition root, in a temporary data
// folder over the sample accounting file and the local URSSAF stand-in, and writes one PNG per
// screen and state for review, once with the window at 1024 x 768 and once at 1366 x 768 (in
// the sub-folders "1024x768" and "1366x768"). Usage: screen-tour <output folder>

#include "Tour.h"

#include "app/shell/MainWindow.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/desktop/frame/WindowsSetting.h"
#include "common/widgets/kit/KitTime.h"
#include "host/Host.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <QCoroTask>

namespace {

// The window sizes the pictures are taken at: the application's first size and a common laptop
// screen. Each tour writes into a folder named after its size.
const QSize windowSizes[] = {{1024, 768}, {1366, 768}};

QCoro::Task<void> tourThenQuit(Tour &tour, AppHarness &harness, int &written)
{
    MyApp &app = harness.start();
    written = co_await tour.run({harness, app, harness.host().window()});
    QApplication::exit(0);
}

// Runs every stop with the window at `size` (saved as the user's last size); gives the number of
// pictures written and adds the failures to `failures`.
int tourAt(QSize size, const QDir &output, QStringList &failures)
{
    Tour tour{output, size};
    addShellStops(tour);
    addSettingsStops(tour);
    addCustomerStops(tour);
    addPaymentRequestStops(tour);
    addDashboardStops(tour);
    addSearchStops(tour);
    addBackupStops(tour);
    addFocusStops(tour);

    int written = 0;
    {
        AppHarness harness;
        harness.keychain().holdReads = true;
        PreferenceStore::shared().setDouble(WindowsSetting::widthKey(), size.width());
        PreferenceStore::shared().setDouble(WindowsSetting::heightKey(), size.height());
        tourThenQuit(tour, harness, written);
        QApplication::exec();
    }
    failures << tour.failures();
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    // A 1920 x 1080 offscreen display, larger than every window size of the tour, so that the
    // window takes the size asked for (it is held within the display's available area) and its
    // popups are placed as on a desktop: the offscreen platform's own display is smaller than
    // the window. Also when the offscreen platform is asked for by name, without options of its
    // own.
    QTemporaryDir platformFolder;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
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

    QStringList failures;
    for (const QSize size : windowSizes) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QDir folder(outputPath);
        if (!folder.mkpath(name) || !folder.cd(name)) {
            err << "screen-tour: cannot create " << folder.filePath(name) << "\n";
            return 1;
        }
        const int written = tourAt(size, folder, failures);
        QTextStream(stdout) << written << " images written to " << folder.absolutePath() << "\n";
    }
    return failures.isEmpty() ? 0 : 1;
}
