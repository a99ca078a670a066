#include "common/core/storage/pathUtils.h"

#include "common/core/storage/LaunchMetrics.h"
#include "common/core/storage/StartupTrace.h"
#include "common/core/storage/dirUtils.h"

#include <QDir>
#include <QStandardPaths>

QString pathUtils::trace;
QString pathUtils::_dataPath;
QString pathUtils::_applicationSupportOverride;

namespace {

QString join(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

void writeTrace(const char *key, const QString &value)
{
    LaunchMetrics::addStringToSharedPreferencesJson(QString::fromLatin1(key), value);
}

} // namespace

QString pathUtils::chooseDataRoot(const QString &currentFolder, const QString &applicationSupport)
{
    const QString upper = currentFolder.toUpper();
    if (upper.contains(QLatin1String("PROGRAM FILES")) || upper.contains(QLatin1String("SYSTEM32")))
        return applicationSupport;
    return currentFolder;
}

void pathUtils::initDataPath()
{
    const QString support = applicationSupportDirectory();
    writeTrace(StartupTrace::applicationSupportDirectory, support);

    const QString current = appPath();
    trace += QStringLiteral("[1] [2] ");
    _dataPath = support;
    trace += QStringLiteral("[3] ");
    if (chooseDataRoot(current, support) == current) {
        trace += QStringLiteral("[4] ");
        _dataPath = current;
    }
    trace += QStringLiteral("[_dataPath=") + _dataPath + QStringLiteral("] ");
    trace += QStringLiteral("[appPath=") + current + QStringLiteral("] ");
    writeTrace(StartupTrace::initDataPathTrace, trace);
}

QString pathUtils::applicationSupportDirectory()
{
    if (!_applicationSupportOverride.isEmpty())
        return _applicationSupportOverride;
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void pathUtils::setApplicationSupportDirectory(const QString &folder)
{
    _applicationSupportOverride = QDir::toNativeSeparators(folder);
}

QString pathUtils::dataRoot()
{
    // An empty root would put the tree at the top of the drive.
    if (_dataPath.isEmpty())
        initDataPath();
    return _dataPath;
}

QString pathUtils::appPath()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString pathUtils::dataPath()
{
    return join(dataRoot(), QStringLiteral("appdatas"));
}

QString pathUtils::dbPath()
{
    return join(dataPath(), QStringLiteral("data"));
}

QString pathUtils::dbFilesPath()
{
    return join(dbPath(), QStringLiteral("files"));
}

QString pathUtils::dbImagesPath()
{
    return join(dbPath(), QStringLiteral("images"));
}

QString pathUtils::dbPdfPath()
{
    return join(dbPath(), QStringLiteral("pdf"));
}

QString pathUtils::dbSqlitePath()
{
    return join(dbPath(), QStringLiteral("sqlite"));
}

QString pathUtils::dbXmlPath()
{
    return join(dbPath(), QStringLiteral("xml"));
}

QString pathUtils::dbJsonPath()
{
    return join(dbPath(), QStringLiteral("json"));
}

QString pathUtils::backupPath()
{
    return join(dataPath(), QStringLiteral("backup")) + QDir::separator();
}

QString pathUtils::reportsPath()
{
    return join(dataPath(), QStringLiteral("reports"));
}

QString pathUtils::updatePath()
{
    return join(dataPath(), QStringLiteral("update"));
}

QString pathUtils::tempPath()
{
    return join(dataPath(), QStringLiteral("temp"));
}

QStringList pathUtils::dataFolders()
{
    return {dbFilesPath(), dbImagesPath(), dbPdfPath(),   dbSqlitePath(), dbXmlPath(),
            dbJsonPath(),  backupPath(),   reportsPath(), updatePath(),   tempPath()};
}

bool pathUtils::checkAndCreate(const QString &path)
{
    writeTrace(StartupTrace::checkAndCreate, path);
    writeTrace(StartupTrace::isexists, QStringLiteral("before"));
    const bool exists = dirUtils::directoryExists(path);
    writeTrace(StartupTrace::exist, exists ? QStringLiteral("true") : QStringLiteral("false"));
    if (exists) {
        writeTrace(StartupTrace::exists, path);
        return true;
    }
    writeTrace(StartupTrace::notexists, QStringLiteral("before"));
    const bool created = dirUtils::createDirectory(path);
    writeTrace(StartupTrace::directoryPath, path);
    return created;
}

std::optional<QString> pathUtils::createDataFolders()
{
    const QStringList folders = dataFolders();
    for (const QString &folder : folders) {
        if (!checkAndCreate(folder))
            return folder;
    }
    return std::nullopt;
}

QString pathUtils::folderCreationFailureMessage(const QString &folder)
{
    return QStringLiteral(
               "Impossible de créer le dossier de données de l'application\u00A0:\n%1\n\n"
               "Vérifiez que vous avez le droit d'écrire dans ce dossier, "
               "puis relancez l'application.")
        .arg(folder);
}
