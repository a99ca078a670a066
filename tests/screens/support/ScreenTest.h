#pragma once

#include "common/desktop/windows_manager/ModalRoute.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/support/TempCurrentDir.h"

#include <QString>
#include <QStringList>

class QWidget;

// Fixture of the business screens: the dialog fixture (a 900 x 700 main window over which the
// routes open, immediate animations, a manual kit clock) in a fresh temporary current folder
// holding the own database with its attribute store and the preference file (under
// "<current>/support"). The settings in force are the defaults, read from that store; the
// accounting link starts not connected, its default location a file that does not exist.
// Everything is reset afterwards.
class ScreenTest : public DialogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &name) const { return current.filePath(name); }
    // Builds an accounting file at `path` (one customer), or a SQLite file without the
    // accounting tables when `accounting` is false.
    static void makeAccountingFile(const QString &path, bool accounting = true);
    // The text of the preference file ("" when none was written).
    QString preferenceFileText() const;

    // The open route's content of type T on top, after the event loop has settled; null when
    // the top route holds something else.
    template <typename T> static T *topContent()
    {
        settle();
        ModalRoute *route = topRoute();
        return route ? qobject_cast<T *>(route->content()) : nullptr;
    }

    // Makes the top route the active window, so that focus changes reach its widgets as they
    // reach a user's.
    static void activateTopRoute();

    TempCurrentDir current;
};

// Every text a user or an assistive tool can get from the widgets below `root` (itself
// included): displayed texts of the kit's captions and of the line editors, tooltips,
// accessible names, descriptions and values.
QStringList visibleTexts(QWidget *root);
