// The main window with its whole frame (title bar and borders) on a screen of 1024 x 768: when
// it reopens with the size it saved, and in the copy refused because another one holds the
// data folder.

#include "tests/realwindow/RealWindowTest.h"

namespace {

class SmallScreen : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(QSize(1024, 768)); }
    static void TearDownTestSuite() { stopDesktop(); }

    // Whether the window titled `title` has its whole frame on the screen, waiting for the
    // window manager's placement (the set-up places the window 300 ms after it shows).
    ::testing::AssertionResult frameOnScreen(RealApp &app, const QString &title)
    {
        const QRect screen(QPoint(0, 0), desktop().screenSize());
        std::optional<QRect> frame;
        const bool placed = RealDesktop::waitUntil(
            [&] {
                frame = app.frameOf(title);
                return frame && screen.contains(*frame);
            },
            10000);
        if (placed)
            return ::testing::AssertionSuccess();
        if (!frame)
            return ::testing::AssertionFailure() << "no window";
        return ::testing::AssertionFailure() << "frame at " << frame->x() << "," << frame->y()
                                             << " " << frame->width() << "x" << frame->height();
    }
};

} // namespace

TEST_F(SmallScreen, aReopenedWindowHasItsWholeFrameOnTheScreen)
{
    // The first run keeps the size it was given; each later one opens with it.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        RealApp &app = start();
        EXPECT_TRUE(frameOnScreen(app, mainTitle));
        app.closeWindow(mainTitle);
        EXPECT_EQ(app.waitForExit(), 0);
    }
}

TEST_F(SmallScreen, theRefusedCopysWindowFitsTheScreen)
{
    RealApp &first = start();
    ASSERT_TRUE(first.isRunning());
    // A second copy from the same folder: refused, it only says why.
    RealApp &second = start({}, false);
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return second.windowTitles().size() == 2; }))
        << "no message over its window";
    EXPECT_TRUE(frameOnScreen(second, mainTitle));
}
