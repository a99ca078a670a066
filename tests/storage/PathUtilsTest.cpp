#include "common/core/storage/StartupTrace.h"
#include "common/core/storage/dirUtils.h"
#include "common/core/storage/fileUtils.h"
#include "tests/storage/StorageFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::string text(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string("<none>");
}

} // namespace

TEST(PathUtilsRule, DataRootLeavesProgramFilesAndSystemFolder)
{
    const QString support = QStringLiteral("C:\\Users\\me\\AppData\\Roaming\\quarvo");
    struct Case
    {
        const char *current;
        bool usesSupport;
    };
    const Case cases[] = {
        {"C:\\Program Files\\App", true},
        {"c:\\program files\\app", true},
        {"C:\\Program Files (x86)\\Quarvo", true},
        {"C:\\Windows\\System32", true},
        {"C:\\WINDOWS\\system32", true},
        {"D:\\Tools\\App", false},
        {"D:\\Programs\\Files", false},
        {"/home/me/quarvo", false},
    };
    for (const Case &c : cases) {
        const QString current = QString::fromUtf8(c.current);
        EXPECT_EQ(pathUtils::chooseDataRoot(current, support), c.usesSupport ? support : current)
            << c.current;
    }
}

TEST_F(StorageTest, DataRootIsTheCurrentFolderAndGettersBuildTheTree)
{
    const QString root = native(QDir::currentPath());
    EXPECT_EQ(pathUtils::dataRoot(), root);
    EXPECT_EQ(pathUtils::appPath(), root);

    const QString sep = QDir::separator();
    const QString data = root + sep + "appdatas";
    EXPECT_EQ(pathUtils::dataPath(), data);
    EXPECT_EQ(pathUtils::dbPath(), data + sep + "data");
    EXPECT_EQ(pathUtils::dbSqlitePath(), data + sep + "data" + sep + "sqlite");
    EXPECT_EQ(pathUtils::backupPath(), data + sep + "backup" + sep);
    EXPECT_EQ(pathUtils::tempPath(), data + sep + "temp");
    for (const QString &folder : pathUtils::dataFolders()) {
        if (folder != pathUtils::backupPath()) {
            EXPECT_FALSE(folder.endsWith(sep)) << folder.toStdString();
        }
    }
}

TEST_F(StorageTest, StartedUnderProgramFilesOrSystemFolderKeepsDataInTheUserProfile)
{
    for (const char *folder : {"Program Files/App", "windows/system32"}) {
        const QString path = current.filePath(QString::fromUtf8(folder));
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(QDir::setCurrent(path));
        pathUtils::initDataPath();
        EXPECT_EQ(pathUtils::dataRoot(), native(supportFolder())) << folder;
        EXPECT_TRUE(pathUtils::dbSqlitePath().startsWith(native(supportFolder()))) << folder;
    }
}

TEST_F(StorageTest, CreatesTheWholeTreeFromAnEmptyFolder)
{
    EXPECT_EQ(pathUtils::createDataFolders(), std::nullopt);

    const char *expected[] = {"appdatas/data/files",  "appdatas/data/images", "appdatas/data/pdf",
                              "appdatas/data/sqlite", "appdatas/data/xml",    "appdatas/data/json",
                              "appdatas/backup",      "appdatas/reports",     "appdatas/update",
                              "appdatas/temp"};
    for (const char *folder : expected)
        EXPECT_TRUE(QFileInfo(current.filePath(QString::fromUtf8(folder))).isDir()) << folder;

    // A second start finds everything in place.
    EXPECT_EQ(pathUtils::createDataFolders(), std::nullopt);
}

TEST_F(StorageTest, AFolderThatCannotBeCreatedIsReportedByName)
{
    struct Case
    {
        const char *blockingFile;
        QString (*expectedFailure)();
    };
    const Case cases[] = {
        {"appdatas", &pathUtils::dbFilesPath},
        {"appdatas/data/sqlite", &pathUtils::dbSqlitePath},
        {"appdatas/backup", &pathUtils::backupPath},
        {"appdatas/temp", &pathUtils::tempPath},
    };
    for (const Case &c : cases) {
        QDir(current.filePath(QStringLiteral("appdatas"))).removeRecursively();
        QFile::remove(current.filePath(QStringLiteral("appdatas")));
        const QString blocker = current.filePath(QString::fromUtf8(c.blockingFile));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
        writeBytes(blocker, "not a folder");

        const std::optional<QString> failed = pathUtils::createDataFolders();
        ASSERT_TRUE(failed.has_value()) << c.blockingFile;
        EXPECT_EQ(*failed, c.expectedFailure()) << c.blockingFile;
        EXPECT_FALSE(pathUtils::checkAndCreate(*failed));
        EXPECT_TRUE(pathUtils::folderCreationFailureMessage(*failed).contains(*failed));
        // Every folder before the failing one was created.
        for (const QString &folder : pathUtils::dataFolders()) {
            if (folder == *failed)
                break;
            EXPECT_TRUE(dirUtils::directoryExists(folder)) << folder.toStdString();
        }
    }
}

TEST_F(StorageTest, ThePreferenceFileHoldsTheStartupTrace)
{
    ASSERT_EQ(pathUtils::createDataFolders(), std::nullopt);

    nlohmann::json stored = readJson(preferenceFile());
    ASSERT_FALSE(stored.is_discarded());
    const std::string root = native(QDir::currentPath()).toStdString();
    const std::string temp = pathUtils::tempPath().toStdString();
    EXPECT_EQ(text(stored, StartupTrace::applicationSupportDirectory),
              native(supportFolder()).toStdString());
    const std::string trace = text(stored, StartupTrace::initDataPathTrace);
    EXPECT_NE(trace.find("[1] [2] [3] [4] [_dataPath=" + root + "] [appPath=" + root + "] "),
              std::string::npos)
        << trace;
    EXPECT_EQ(text(stored, StartupTrace::checkAndCreate), temp);
    EXPECT_EQ(text(stored, StartupTrace::isexists), "before");
    EXPECT_EQ(text(stored, StartupTrace::exist), "false");
    EXPECT_EQ(text(stored, StartupTrace::notexists), "before");
    EXPECT_EQ(text(stored, StartupTrace::directoryPath), temp);
    EXPECT_FALSE(stored.contains(StartupTrace::exists));

    ASSERT_EQ(pathUtils::createDataFolders(), std::nullopt);
    stored = readJson(preferenceFile());
    EXPECT_EQ(text(stored, StartupTrace::exist), "true");
    EXPECT_EQ(text(stored, StartupTrace::exists), temp);

    // Trace keys are never prefixed by the installation folder.
    const std::string prefix = fileUtils::platformPrefix().toStdString();
    for (const auto &[key, value] : stored.items())
        EXPECT_NE(key.rfind(prefix, 0), 0u) << key;
}
