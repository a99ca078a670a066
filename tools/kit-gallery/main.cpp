#include "Gallery.h"

#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>

// Renders every control of the display kit in its main states into PNG files, for a person to
// review the look. Usage: kit-gallery <output folder>
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    // Shown as the application's users see it: dates and numbers in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        err << "usage: kit-gallery <output folder>\n";
        return 2;
    }
    QDir output(args[1]);
    if (!output.mkpath(QStringLiteral("."))) {
        err << "kit-gallery: cannot create " << args[1] << "\n";
        return 1;
    }
    // Screenshots show the final state of every animation.
    kit::setImmediateAnimations(true);

    Gallery gallery(output);
    addTextShots(gallery);
    addIconShots(gallery);
    addCardShots(gallery);
    addButtonShots(gallery);
    addPaintedShots(gallery);
    addToolbarShots(gallery);
    addFeedbackShots(gallery);
    addGlyphSheet(gallery);
    addDialogShots(gallery);
    addMenuShots(gallery);
    addGridShots(gallery);
    addInputShots(gallery);
    addDateShots(gallery);
    addChartShots(gallery);

    const int written = gallery.render();
    if (written < 0) {
        err << "kit-gallery: cannot write into " << output.absolutePath() << "\n";
        return 1;
    }
    QTextStream(stdout) << written << " images written to " << output.absolutePath() << "\n";
    return 0;
}
