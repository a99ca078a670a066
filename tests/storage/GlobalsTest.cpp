#include "common/core/globals/AppStore.h"
#include "common/core/globals/globalVar.h"

#include <gtest/gtest.h>

TEST(Globals, StartWithNoUserFileAndAFreshProgress)
{
    EXPECT_EQ(globalVar::userfileId, -1);
    EXPECT_EQ(globalVar::dataInitProgress.total, 100.0);
    EXPECT_EQ(globalVar::dataInitProgress.done, 0.0);

    ProgressStruc progress{10, 0};
    progress.inc();
    progress.inc();
    EXPECT_EQ(progress.done, 2.0);
    EXPECT_EQ(progress.total, 10.0);
}

TEST(Globals, StoreInstallIsRecognisedByTheSystemFolder)
{
    struct Case
    {
        const char *folder;
        bool store;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\system32", true},
        {"C:/Windows/System32", true},
        {"C:\\Program Files\\Quarvo", false},
        {"D:\\Tools\\App", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppStore::fromWindowsFolder(QString::fromUtf8(c.folder)), c.store) << c.folder;
    EXPECT_EQ(AppStore::yes(), AppStore::fromWindows());
    EXPECT_EQ(AppStore::no(), !AppStore::fromWindows());
}
