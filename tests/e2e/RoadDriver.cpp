/*
 * Acts on the application with simulated clicks and keys and polls until the effect shows, since
 * dialogs, focus and data may arrive later than the action. Dialogs are found through the
 * ModalRoute stack, by looking at the content of the top route. A wait that fails mostly comes
 * back as null or false for the caller to assert on, while typeInto and typeDate record the test
 * failure themselves.
 */
#include "tests/e2e/RoadDriver.h"

#include "app/shell/MyApp.h"
#include "common/desktop/frame/DesktopContainer.h"
#include "common/desktop/frame/DesktopMenuBarView.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

// The entry labelled `label`, or whose label goes on after it with a space (the about entry
// ends with the application's title).
QAction *entryIn(const QList<QAction *> &actions, const QString &label)
{
    // The space keeps longer words apart: "Fonctions" finds "Fonctions x" but not "Fonctionsx".
    // The first match wins.
    for (QAction *action : actions) {
        if (action->text() == label || action->text().startsWith(label + QLatin1Char(' ')))
            return action;
    }
    return nullptr;
}

} // namespace

QAction *RoadDriver::menuEntry(MyApp &app, const QStringList &path)
{
    if (!app.container() || !app.container()->menuBar() || path.isEmpty())
        return nullptr;
    // The first label is sought in the menu bar and the others one submenu deeper each time. A
    // missing label, or an entry without a submenu, turns the result into null and ends the loop.
    QAction *action = entryIn(app.container()->menuBar()->actions(), path.first());
    for (qsizetype i = 1; action && i < path.size(); ++i)
        action = action->menu() ? entryIn(action->menu()->actions(), path[i]) : nullptr;
    return action;
}

bool RoadDriver::choose(MyApp &app, const QStringList &path)
{
    // The entry is looked up again at each poll, and the QPointer becomes null if the action is
    // destroyed meanwhile.
    QPointer<QAction> action;
    const bool ready = AppHarness::waitUntil([&] {
        action = menuEntry(app, path);
        return action && action->isEnabled() && action->isVisible();
    });
    if (!ready)
        return false;
    // Triggers the action directly; the menus are not opened on screen.
    action->trigger();
    return true;
}

void RoadDriver::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool RoadDriver::activateTopDialog()
{
    ModalRoute *route = ModalRoute::top();
    if (!route)
        return false;
    // Activation is a request that may take effect later, so the result is that of the wait below.
    QApplication::setActiveWindow(route);
    return QTest::qWaitForWindowActive(route);
}

void RoadDriver::typeInto(ZuInputText *field, const QString &text)
{
    FieldLineEdit *editor = field->editor();
    // Keys go where the focus is, as for a user: a picker's list that closes a moment before
    // gives the focus back to its own field, and its window's activation comes back a moment
    // later (until then the editor is only its window's focus, and is told nothing). Wait until
    // this editor holds the application's focus, the field knows it, and it keeps it.
    int heldChecks = 0;
    const auto holds = [&] {
        return editor->window()->isActiveWindow() && QApplication::focusWidget() == editor &&
               field->focusFlag();
    };
    // The count restarts at any lapse: held, held, lost, held gives 1, 2, 0, 1, and typing starts
    // at 3. The result of the wait is ignored, so a field that never settles shows up in the
    // comparison at the end.
    AppHarness::waitUntil([&] {
        if (!editor->window()->isActiveWindow())
            QApplication::setActiveWindow(editor->window());
        if (QApplication::focusWidget() != editor)
            editor->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        heldChecks = holds() ? heldChecks + 1 : 0;
        return heldChecks >= 3;
    });
    // Existing text is removed first, so the new text replaces it instead of being added to it.
    editor->selectAll();
    if (!editor->text().isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QCoreApplication::processEvents();
    // Formatted fields group their digits: compare without the spaces.
    const auto bare = [](QString value) { return value.remove(QLatin1Char(' ')); };
    EXPECT_EQ(bare(field->value()), bare(text)) << "typed into a field that lost the focus";
}

// Its assertions end this function alone, so a caller that must stop as well wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void RoadDriver::typeDate(ZuInputDateDesktopPicker *field, const QDate &date)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(60, field->height() / 2));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return field->isEditing(); }));
    using Part = ZuInputDateDesktopPicker::Part;
    // The day comes last, once the month and year that decide how many days there are have been
    // typed. Numbers have no leading zero: 12 April 1958 is typed as 1958, 4, 12.
    const struct
    {
        Part part;
        QString text;
    } parts[] = {{Part::year, QString::number(date.year())},
                 {Part::month, QString::number(date.month())},
                 {Part::day, QString::number(date.day())}};
    for (const auto &typed : parts) {
        FieldLineEdit *box = field->box(typed.part);
        ASSERT_NE(box, nullptr);
        click(box);
        ASSERT_TRUE(AppHarness::waitUntil([&] { return box->hasFocus(); }));
        box->selectAll();
        QTest::keyClicks(box, typed.text);
    }
    // The boxes are not checked one by one; the field must end up with the whole date.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return field->date().date() == date; }))
        << field->date().toString().toStdString();
}

ZuDialogButtons *RoadDriver::message(const QString &title)
{
    ZuDialogButtons *found = nullptr;
    AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        found = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        return found && found->titleText() && found->titleText()->text() == title;
    });
    // After a timeout, found may be another message that happens to be on top, so its title is
    // compared again before it is returned.
    return found && found->titleText()->text() == title ? found : nullptr;
}

QString RoadDriver::topMessageTitle()
{
    // Looks once, without waiting. It serves to tell in a failure which message was there instead.
    ModalRoute *route = ModalRoute::top();
    auto *found = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
    return found && found->titleText() ? found->titleText()->text() : QString();
}

bool RoadDriver::answer(ZuDialogButtons *message, ModalDialogActionResults result)
{
    if (!message)
        return false;
    DialogButton *button = message->button(result);
    if (!button)
        return false;
    click(button);
    // Returns once the dialog has left the stack, so the next lookup of the top dialog does not
    // find this one.
    return closed(message);
}

CustomModalDialog *RoadDriver::topFrame()
{
    ModalRoute *route = ModalRoute::top();
    // Null as well when the top dialog holds some other kind of content, such as a message.
    return route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
}

bool RoadDriver::closed(QWidget *widget)
{
    // The route is found before the wait. If it is destroyed meanwhile, the QPointer turns null
    // and counts as closed, as does a null widget.
    const QPointer<ModalRoute> route = widget ? ModalRoute::of(widget) : nullptr;
    return AppHarness::waitUntil([&] { return !route || route->isPopped(); });
}

bool RoadDriver::noDialog()
{
    return AppHarness::waitUntil([] { return Pages::routes().isEmpty(); });
}
