// Window geometry kept in the preference store: defaults, limits, keys by installation folder.

#include "common/desktop/frame/WindowsSetting.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/fileUtils.h"
#include "common/core/storage/pathUtils.h"
#include "tests/support/TempCurrentDir.h"

#include <QDir>
#include <QFile>

#include "tests/shell/ShellTestPrinters.h"

#include <gtest/gtest.h>

namespace {

class WindowsSettingTest : public ::testing::Test
{
protected:
    WindowsSettingTest()
    {
        pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
        PreferenceStore::resetShared();
        WindowsSetting::shared() = WindowsSetting();
    }
    ~WindowsSettingTest() override
    {
        WindowsSetting::shared() = WindowsSetting();
        PreferenceStore::resetShared();
        pathUtils::setApplicationSupportDirectory(QString());
    }

    static PreferenceStore &store() { return PreferenceStore::shared(); }
    static WindowsSetting loaded()
    {
        WindowsSetting setting;
        setting.load();
        return setting;
    }

    TempCurrentDir current;
};

} // namespace

TEST_F(WindowsSettingTest, keysStartWithTheCurrentFolderMadeIntoAPrefix)
{
    const QString prefix = fileUtils::platformPrefix();
    EXPECT_TRUE(prefix.endsWith(QLatin1Char('_')));
    EXPECT_FALSE(prefix.contains(QLatin1Char('/')));
    EXPECT_EQ(WindowsSetting::widthKey(), prefix + QStringLiteral("windows.width"));
    EXPECT_EQ(WindowsSetting::heightKey(), prefix + QStringLiteral("windows.height"));
    EXPECT_EQ(WindowsSetting::maximizedKey(), prefix + QStringLiteral("windows.maximized"));
}

TEST_F(WindowsSettingTest, loadAppliesDefaultsAndLimits)
{
    const struct
    {
        const char *name;
        std::optional<double> width, height;
        std::optional<bool> maximized;
        QSizeF size;
        bool expectMaximized;
    } cases[] = {
        {"nothing saved", {}, {}, {}, {1024, 768}, false},
        {"saved", 1300, 900, true, {1300, 900}, true},
        {"minimum height", 1200, 700, false, {1200, 768}, false},
        {"width of exactly 900", 900, 800, {}, {1024, 800}, false},
        {"limits themselves", 901, 701, {}, {901, 701}, false},
        {"tiny", 10, -5, {}, {1024, 768}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store().remove(WindowsSetting::widthKey());
        store().remove(WindowsSetting::heightKey());
        store().remove(WindowsSetting::maximizedKey());
        if (c.width)
            store().setDouble(WindowsSetting::widthKey(), *c.width);
        if (c.height)
            store().setDouble(WindowsSetting::heightKey(), *c.height);
        if (c.maximized)
            store().setBool(WindowsSetting::maximizedKey(), *c.maximized);
        const WindowsSetting setting = loaded();
        EXPECT_EQ(setting.size, c.size);
        EXPECT_EQ(setting.maximized, c.expectMaximized);
    }
    // A mistyped value reads as missing.
    store().setString(WindowsSetting::widthKey(), QStringLiteral("1300"));
    EXPECT_EQ(loaded().size.width(), 1024);
}

TEST_F(WindowsSettingTest, saveWritesTheThreeKeysAtOnceWithinTheLimits)
{
    WindowsSetting setting;
    setting.size = QSizeF(1200, 700);
    setting.maximized = true;
    const int writes = store().fileWrites();
    ASSERT_TRUE(setting.save());
    EXPECT_EQ(store().fileWrites(), writes + 1) << "one rewrite of the file for the three keys";

    PreferenceStore reopened(store().filePath());
    EXPECT_EQ(reopened.getDouble(WindowsSetting::widthKey()), 1200);
    EXPECT_EQ(reopened.getDouble(WindowsSetting::heightKey()), 768);
    EXPECT_EQ(reopened.getBool(WindowsSetting::maximizedKey()), true);
    EXPECT_EQ(loaded().size, QSizeF(1200, 768)) << "a 1200 x 700 window reopens at 1200 x 768";
}

TEST_F(WindowsSettingTest, twoInstallationFoldersKeepTheirOwnGeometry)
{
    WindowsSetting first;
    first.size = QSizeF(1100, 800);
    ASSERT_TRUE(first.save());
    {
        TempCurrentDir other;
        WindowsSetting second;
        second.size = QSizeF(1500, 1000);
        second.maximized = true;
        ASSERT_TRUE(second.save());
        EXPECT_EQ(loaded().size, QSizeF(1500, 1000));
    }
    const WindowsSetting back = loaded();
    EXPECT_EQ(back.size, QSizeF(1100, 800));
    EXPECT_FALSE(back.maximized);
}

TEST_F(WindowsSettingTest, anUnreadablePreferenceFileGivesTheDefaultsAndLaterSavesCreateItAgain)
{
    const QString path = PreferenceStore::fileIn(current.filePath(QStringLiteral("support")));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    PreferenceStore::resetShared();

    const WindowsSetting setting = loaded();
    EXPECT_EQ(setting.size, QSizeF(1024, 768));
    EXPECT_FALSE(setting.maximized);
    EXPECT_FALSE(QFile::exists(path)) << "the bad file was set aside";

    ASSERT_TRUE(setting.save());
    PreferenceStore reopened(path);
    EXPECT_TRUE(reopened.openedCleanly());
    EXPECT_EQ(reopened.getDouble(WindowsSetting::widthKey()), 1024);
}
