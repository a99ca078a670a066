#pragma once

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogEnums.h"

#include <QString>
#include <QStringList>

class MyApp;
class QAction;
class QWidget;
class ZuDialogButtons;
class ZuInputDateDesktopPicker;
class ZuInputText;
class QDate;

// What a user does with the running application, as Qt Test events on the real widgets:
// menu entries, clicks, typing, and the dialogs that open in return. The waits run the event
// loop (AppHarness::waitUntil) until the awaited state is reached.
namespace RoadDriver {

// The entry of the main menu reached by the labels of `path` ("Fichier", "Paramètres"); a
// label may leave out the words that end an entry's label. Null when there is none.
QAction *menuEntry(MyApp &app, const QStringList &path);
// Waits until the entry exists and is enabled, then chooses it. False when it never was.
bool choose(MyApp &app, const QStringList &path);

// A press and release of the left button at the middle of the widget.
void click(QWidget *widget);
// Makes the top dialog the active window, as the platform does for a window that opens; false
// when no dialog is open or it did not become active.
bool activateTopDialog();
// Replaces the text of the field by typing `text` into its editor, as a user does.
void typeInto(ZuInputText *field, const QString &text);
// Types `date` into the three boxes of the date field, as a user does.
void typeDate(ZuInputDateDesktopPicker *field, const QDate &date);

// The message dialog on top, once one titled `title` is; null when none came.
ZuDialogButtons *message(const QString &title);
// The title of the message dialog on top ("" when none).
QString topMessageTitle();
// Clicks the button of the message dialog on top that gives `result` and waits for it to go.
bool answer(ZuDialogButtons *message, ModalDialogActionResults result);

// The frame on top, when the top dialog is one.
CustomModalDialog *topFrame();
// The body of the top dialog of type T, or a child of it of that type; null when none.
template <typename T> T *topBody()
{
    ModalRoute *route = ModalRoute::top();
    if (!route || !route->content())
        return nullptr;
    if (auto *frame = qobject_cast<CustomModalDialog *>(route->content())) {
        if (auto *body = qobject_cast<T *>(frame->body()))
            return body;
    }
    if (auto *content = qobject_cast<T *>(route->content()))
        return content;
    return route->content()->findChild<T *>();
}
// Waits for a body of type T on top.
template <typename T> T *waitForBody();

// Waits until the dialog holding `widget` has closed.
bool closed(QWidget *widget);
// Waits until no dialog is open.
bool noDialog();

} // namespace RoadDriver

#include "tests/support/app/AppHarness.h"

template <typename T> T *RoadDriver::waitForBody()
{
    T *found = nullptr;
    AppHarness::waitUntil([&] { return (found = topBody<T>()) != nullptr; });
    if (found && !activateTopDialog())
        return nullptr;
    return found;
}
