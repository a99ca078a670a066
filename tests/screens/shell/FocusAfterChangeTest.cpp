// The whole application driven from the keyboard: after each change of screen the focus is on a
// control of what is shown, from which Tab goes on.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "host/Host.h"
#include "tests/screens/support/ShellDriving.h"
#include "tests/screens/support/TabWalk.h"
#include "tests/support/app/AppHarness.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The focus is on a visible stop of `root`, and stays on one after a Tab. Failures name
// `change`.
bool focusOnAStop(QWidget *root)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->isVisible() && tabControls(root).contains(tabControlOf(focus));
}

void expectTabGoesOn(QWidget *root, const std::string &change)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(AppHarness::waitUntil([&] { return focusOnAStop(root); }, 3000))
        << change << ": the focus is on " << describeControl(focus).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(focusOnAStop(root))
        << change << ": Tab reaches " << describeControl(QApplication::focusWidget()).toStdString();
}

} // namespace

// The first link made from "Paramètres" while the not-connected panel held the focus: the panel
// is replaced by the dashboard behind the dialog, and once the dialog is closed from the
// keyboard the focus is on the dashboard, not on the panel's hidden button.
TEST(FocusAfterChangeTest, aLinkMadeInTheSettingsLeavesTheFocusOnTheDashboard)
{
    AppHarness harness({.accountingAtDefaultLocation = false});
    MyApp &app = harness.start();
    MainWindow &window = harness.host().window();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::notConnected &&
               !view->refresher().isRunning() && AppFlags::appInitialized;
    }));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->notConnectedPanel()->selectButton()->setFocus(Qt::TabFocusReason);
    expectTabGoesOn(view, "the panel");

    QCoro::Task<void> screen = ScreenActions::open(ScreenAction::settings, &window);
    SettingCustomForm *form = awaitFrameBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    harness.fileDialogs().choices = {harness.accountingPath()};
    QWidget *choose = form->databasePicker()->button();
    QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
    ASSERT_TRUE(AppHarness::waitUntil([] { return QuarvoCompta::connected; }));
    ASSERT_TRUE(AppHarness::waitUntil(
        [&] { return view->shown() == MainView::Shown::dashboard && ModalRoute::top(); }));
    ModalRoute::top()->activateWindow();
    QApplication::setActiveWindow(ModalRoute::top());
    QWidget *ok = form->buttons()->row()->button(ModalDialogActionResults::ok);
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Space);
    ASSERT_TRUE(AppHarness::waitUntil([&] { return screen.isReady(); }));
    QApplication::setActiveWindow(&window);
    expectTabGoesOn(view, "the settings closed over the new dashboard");
}
