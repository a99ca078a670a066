#include "common/desktop/platform/WindowManagement.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WindowManagementTest : public ::testing::Test
{
protected:
    WindowManagementTest() { window.show(); }

    QWidget window;
    WindowManagement management{window};
};

} // namespace

TEST_F(WindowManagementTest, sizesAndCentresTheWindow)
{
    QSignalSpy resized(&management, &WindowManagement::resized);
    management.setMinimumSize(QSize(300, 200));
    management.setSize(QSize(400, 300));
    EXPECT_EQ(management.size(), QSize(400, 300));
    EXPECT_GE(resized.count(), 1);

    management.setSize(QSize(100, 100));
    EXPECT_EQ(management.size(), QSize(300, 200)) << "the minimum size holds";

    management.center();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - area.center()).manhattanLength(), 1);
}

// A size larger than the display (a saved 1366 x 768 on a 1024 x 768 screen) gives a window that
// fits, frame included, the display's available area.
TEST_F(WindowManagementTest, aSizeLargerThanTheDisplayFitsItsAvailableArea)
{
    const QRect area = window.screen()->availableGeometry();
    management.setMinimumSize(QSize(100, 100));
    management.setSize(area.size() + QSize(300, 200));
    management.center();
    EXPECT_LE(window.frameGeometry().width(), area.width());
    EXPECT_LE(window.frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(window.frameGeometry())) << "centred inside it";
}

TEST_F(WindowManagementTest, reportsMaximiseUnmaximiseAndRestore)
{
    QSignalSpy maximized(&management, &WindowManagement::maximized);
    QSignalSpy unmaximized(&management, &WindowManagement::unmaximized);
    QSignalSpy restored(&management, &WindowManagement::restored);

    management.maximize();
    EXPECT_TRUE(management.isMaximized());
    EXPECT_EQ(maximized.count(), 1);

    window.showNormal();
    EXPECT_EQ(unmaximized.count(), 1);

    window.showMinimized();
    EXPECT_EQ(unmaximized.count(), 1) << "minimising is not unmaximising";
    management.show();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowManagementTest, interceptsCloseRequestsWhileAsked)
{
    QSignalSpy closeRequested(&management, &WindowManagement::closeRequested);
    management.setPreventClose(true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closeRequested.count(), 1);

    management.setPreventClose(false);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closeRequested.count(), 1);
}

TEST_F(WindowManagementTest, reportsFocusAndBlur)
{
    QSignalSpy focused(&management, &WindowManagement::focused);
    QSignalSpy blurred(&management, &WindowManagement::blurred);
    management.focus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_GE(focused.count(), 1);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_GE(blurred.count(), 1);
}
