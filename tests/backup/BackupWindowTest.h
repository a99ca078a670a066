#pragma once

#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/KitTime.h"
#include "tests/backup/BackupFixture.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>

// The backup's fixture with a main window shown, where the menu's backup and restore open
// their dialogs, and what the tests read and press of those dialogs.
class BackupWindowTest : public BackupTest
{
protected:
    BackupWindowTest()
    {
        kit::setImmediateAnimations(true);
        main.resize(900, 700);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        navigatorKey.attach(&main);
        DesktopConfigWidget::of().dialogOpen = false;
    }

    ~BackupWindowTest() override
    {
        Pages::popUntilRoot(&main);
        settle();
        navigatorKey.attach(nullptr);
        kit::setImmediateAnimations(false);
    }

    // Runs what the event loop has pending, deferred deletions included.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Runs the event loop until `ready` holds (at most `limitMs`).
    static bool waitUntil(const std::function<bool()> &ready, qint64 limitMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!ready()) {
            if (clock.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

    // The message dialog on top, once one is.
    static ZuDialogButtons *message()
    {
        ZuDialogButtons *found = nullptr;
        waitUntil([&] {
            ModalRoute *route = ModalRoute::top();
            found = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    static void press(ZuDialogButtons *dialog, ModalDialogActionResults result)
    {
        ASSERT_NE(dialog, nullptr);
        DialogButton *button = dialog->button(result);
        ASSERT_NE(button, nullptr);
        click(button);
    }
    static QString titleOf(ZuDialogButtons *dialog)
    {
        return dialog && dialog->titleText() ? dialog->titleText()->text() : QString();
    }

    QWidget main;
    FakeFileDialogService dialogs;
};
