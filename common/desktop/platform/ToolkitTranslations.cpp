#include "common/desktop/platform/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ToolkitTranslations {

QStringList folders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

bool installFrench()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QLocale french(QLocale::French, QLocale::France);
    for (const QString &folder : folders()) {
        if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    qWarning().noquote()
        << "**ERROR (ToolkitTranslations.installFrench) => qtbase_fr.qm not found in"
        << folders().join(QStringLiteral(", "));
    delete translator;
    return false;
}

} // namespace ToolkitTranslations
