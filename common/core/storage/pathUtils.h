#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the application keeps its data on disk and the folder tree under that root.
//
// The data root is the current folder, except when the current folder lies under
// "Program Files" or in the system folder (a packaged install), where it is the per-user
// application-support folder. Getters answer native paths (backslashes on Windows) and
// choose the root on first use when initDataPath has not run yet.
class pathUtils
{
public:
    // Start-up trace text appended to by initDataPath and stored in the preference store.
    static QString trace;

    // Chooses the data root from the current folder and writes the start-up trace.
    static void initDataPath();
    // The root rule on its own: `applicationSupport` when the upper-cased `currentFolder`
    // contains "PROGRAM FILES" or "SYSTEM32", else `currentFolder`.
    static QString chooseDataRoot(const QString &currentFolder, const QString &applicationSupport);

    // The per-user application-support folder (not created here). Tests and embedders may
    // replace it with setApplicationSupportDirectory; an empty text restores the platform's.
    static QString applicationSupportDirectory();
    static void setApplicationSupportDirectory(const QString &folder);

    static QString dataRoot();
    static QString appPath(); // the process's current folder, independent of the data root
    static QString dataPath();
    static QString dbPath();
    static QString dbFilesPath();
    static QString dbImagesPath();
    static QString dbPdfPath();
    static QString dbSqlitePath();
    static QString dbXmlPath();
    static QString dbJsonPath();
    static QString backupPath(); // ends with a separator
    static QString reportsPath();
    static QString updatePath();
    static QString tempPath();

    // The folders created at start-up, in creation order.
    static QStringList dataFolders();

    // Creates `path` when it is missing, writing the start-up trace keys as it goes.
    // Answers true when the folder exists afterwards.
    static bool checkAndCreate(const QString &path);
    // Runs checkAndCreate over dataFolders() in order and stops at the first failure.
    // Answers the folder that could not be created, or nullopt when the whole tree exists.
    static std::optional<QString> createDataFolders();
    // The French message shown when start-up stops because `folder` cannot be created.
    static QString folderCreationFailureMessage(const QString &folder);

private:
    static QString _dataPath;
    static QString _applicationSupportOverride;
};
