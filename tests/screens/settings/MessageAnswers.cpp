/*
 * Finds the message dialog on top and answers it by mouse click, looking the top route up afresh
 * at each call.
 */
#include "tests/screens/settings/MessageAnswers.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/app/AppHarness.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

ZuDialogButtons *MessageAnswers::topMessage()
{
    ModalRoute *route = ModalRoute::top();
    // A top route showing another kind of widget also gives null.
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

QString MessageAnswers::topMessageTitle()
{
    ZuDialogButtons *message = topMessage();
    return message ? message->titleText()->text() : QString();
}

ZuDialogButtons *MessageAnswers::messageTitled(const QString &title)
{
    AppHarness::waitUntil([&] { return topMessageTitle() == title; });
    // Checked again because the wait may have run out.
    return topMessageTitle() == title ? topMessage() : nullptr;
}

void MessageAnswers::clickOn(QWidget *widget)
{
    // Leaves this function only; the caller carries on.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool MessageAnswers::answer(ZuDialogButtons *message, ModalDialogActionResults result)
{
    if (!message || !message->button(result))
        return false;
    // Becomes null once the dialog is destroyed, which the wait below relies on; hiding it is not
    // enough.
    const QPointer<ZuDialogButtons> shown(message);
    clickOn(message->button(result));
    return AppHarness::waitUntil([&] { return !shown; });
}
