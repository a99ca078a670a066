/*
 * Sets up and takes down the window, clock and navigator root that dialog tests share, and sends
 * them keys and clicks. Closing a route can queue further work, so teardown and pressKey drain the
 * event queue in rounds.
 */
#include "DialogTestSupport.h"

#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/kit/KitTheme.h"

#include <QApplication>
#include <QTest>

void DialogTest::SetUp()
{
    kit::setImmediateAnimations(true);
    _clock = std::make_unique<kit::ManualClock>();
    _main = std::make_unique<QWidget>();
    _main->setAutoFillBackground(true);
    _main->resize(900, 700);
    _main->show();
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(_main.get()));
    navigatorKey.attach(_main.get());
    DesktopConfigWidget::of().dialogOpen = false;
    // Apart from the last test's presses: a press soon after another is a double click.
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

void DialogTest::TearDown()
{
    // Routes go first, while their window and the clock still exist. The navigator is detached
    // before the window is destroyed, so it is not left pointing at it.
    Pages::popUntilRoot(_main.get());
    settle();
    navigatorKey.attach(nullptr);
    _main.reset();
    settle();
    _clock.reset();
    kit::setImmediateAnimations(false);
}

void DialogTest::settle()
{
    // processEvents leaves deferred deletions pending here, so they are sent explicitly. Each
    // round can post work for the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

ModalRoute *DialogTest::topRoute()
{
    ModalRoute *route = ModalRoute::top();
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller still
    // receives the null.
    EXPECT_NE(route, nullptr) << "no open route";
    return route;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *target = focused())
        QTest::keyClick(target, key, modifiers);
    // What the key started (a queued answer, a deferred deletion) runs, as after a user's key.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Unlike pressKey, drains nothing afterwards.
void click(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

TextScaleScope::TextScaleScope(double scale)
{
    kit::setTextScale(scale);
}

TextScaleScope::~TextScaleScope()
{
    // Sets 1.0 whatever the scale was before, so scopes do not nest.
    kit::setTextScale(1.0);
}
