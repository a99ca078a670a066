#include "app/shell/MainWindow.h"

#include <gtest/gtest.h>

TEST(MainWindow, carriesTheProductTitleAndMinimumSize)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quarvo Urssaf - Avance Immédiate"));
    EXPECT_EQ(window.minimumSize(), QSize(900, 700));
}
