#pragma once

#include <QObject>

class QWidget;

// The application-wide holder of the dialog-shown flag: set by the first build of every modal
// frame (and by the about box before it opens), cleared by `Pages.pop` and each step of
// `Pages.popUntilRoot`; the desktop shell's menu bar reads it when it rebuilds. One object of
// the UI thread for the whole process; the contexts passed in are the widgets asking.
class DesktopConfigWidget : public QObject
{
    Q_OBJECT
public:
    // The one holder (every context shares it).
    static DesktopConfigWidget &of(const QWidget *context = nullptr);

    // Sets the flag; requests no redraw.
    static void openDialog(const QWidget *context);
    // Clears the flag, then `rebuild(context)`.
    static void closeDialog(QWidget *context);
    // Marks every ancestor of the context for rebuild (Pages::rebuildAncestor) and tells the
    // listeners of `rebuildRequested`, through which the shell redraws its menus.
    static void rebuild(QWidget *context);

    // Changed in place; changing it asks nobody to redraw.
    bool dialogOpen = false;

signals:
    void rebuildRequested();

private:
    DesktopConfigWidget() = default;
};
