// The main window's close button ends the application whatever dialog is open: at once, or,
// while a send waits for URSSAF, after the finishing notice.

#include "app/data/api/InFlightWork.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/support/app/AppHarness.h"

#include <QAction>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The toolkit's entry for the window system's events (its QPA header is not installed): the
// close request the platform makes when the user presses a window's close button, delivered as
// the platform plug-in delivers it, so that a window the toolkit holds blocked drops it.
class QWindowSystemInterface
{
public:
    struct SynchronousDelivery
    {
    };
    template <typename Delivery> static bool handleCloseEvent(QWindow *window);
};

namespace {

void pressCloseButton(QWidget &window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle());
}

// Chooses the menu entry once it is offered, and waits for the dialog it opens.
bool open(MyApp &app, int menu, const QString &label)
{
    if (!AppHarness::waitUntil([&] {
            QAction *entry = menuEntry(app, menu, label);
            return entry && entry->isEnabled();
        }))
        return false;
    menuEntry(app, menu, label)->trigger();
    return AppHarness::waitUntil([] { return ModalRoute::top() != nullptr; });
}

} // namespace

TEST(CloseWithDialogTest, theCloseButtonEndsTheApplicationWithAnyDialogOpen)
{
    AppHarness harness({.credentials = true});
    MyApp &app = harness.start();
    std::vector<int> codes;
    AppExit::setExitFunction([&codes](int code) { codes.push_back(code); });
    ASSERT_TRUE(AppHarness::waitUntil([&] { return shellConnected(harness, app); }));
    MainWindow &window = harness.host().window();

    const struct
    {
        int menu;
        const char *entry;
    } dialogs[] = {
        {1, "Envoyer vos demandes de paiement"},
        {1, "Inscrire vos clients"},
        {0, "Paramètres"},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.entry);
        codes.clear();
        ASSERT_TRUE(open(app, dialog.menu, QString::fromUtf8(dialog.entry)));
        pressCloseButton(window);
        EXPECT_EQ(codes, std::vector<int>{0}) << "the event loop ends at once";
        Pages::popUntilRoot(&window);
        AppHarness::waitUntil([] { return !Pages::canPop(); });
    }

    // A send waiting for URSSAF: its dialogs give way to the finishing notice, then the end.
    codes.clear();
    std::optional<InFlightWork::Guard> sending(InFlightWork::hold());
    ASSERT_TRUE(open(app, 1, QStringLiteral("Envoyer vos demandes de paiement")));
    pressCloseButton(window);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(AppExit::finishing());
    const auto *notice = window.findChild<FinishingNotice *>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(ModalRoute::top(), nullptr) << "no dialog hides the notice";
    sending.reset();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes, std::vector<int>{0});
}

// The close button pressed as soon as the window shows, before it is placed and sized: the
// application ends as at any other moment, rather than the window hiding and coming back.
TEST(CloseWithDialogTest, theCloseButtonPressedAsTheWindowFirstShowsEndsTheApplication)
{
    AppHarness harness;
    std::vector<int> codes;
    harness.start();
    MainWindow &window = harness.host().window();
    AppExit::setExitFunction([&codes](int code) { codes.push_back(code); });
    ASSERT_TRUE(AppHarness::waitUntil([&] { return window.isVisible(); }));
    pressCloseButton(window);
    EXPECT_EQ(codes, std::vector<int>{0}) << "the event loop ends at once";
    EXPECT_TRUE(window.isVisible()) << "the window stays until the process ends";
    // Once the window is placed, it is the same window, still ending nothing more.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return AppFlags::appInitialized; }));
    EXPECT_EQ(codes, std::vector<int>{0});
}
