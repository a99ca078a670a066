#pragma once

#include "common/desktop/frame/DesktopMenuBar.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class DesktopMenuBarView;
class QVBoxLayout;

// The frame around every page of the main window, a column of: the menu bar row (only while
// the menu entries are not empty), the page taking the remaining height, and the status bar.
// The frame owns the page and the status bar it is given.
class DesktopContainer : public QWidget
{
    Q_OBJECT
public:
    DesktopContainer(QWidget *content, std::vector<MenuEntry> menuEntries, QWidget *statusBar,
                     QWidget *parent = nullptr);

    // Puts `content` in place of the current page, which is deleted (nothing happens when it is
    // the current page).
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    // The menu bar row follows the entries; an empty list hides it.
    void setMenuEntries(std::vector<MenuEntry> entries);
    DesktopMenuBarView *menuBar() const { return _menuBar; }
    QWidget *statusBar() const { return _statusBar; }

private:
    QVBoxLayout *_column = nullptr;
    DesktopMenuBarView *_menuBar = nullptr;
    QPointer<QWidget> _content;
    QWidget *_statusBar = nullptr;
};
