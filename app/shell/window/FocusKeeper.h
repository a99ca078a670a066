#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Keeps the keyboard somewhere in the main window: whenever the focus changes and the window,
// active with no dialog over it, is left with the focus on nothing (the control that held it
// was hidden or deleted as a screen replaced another, a dialog closed over a page rebuilt
// meanwhile), the first Tab stop of the page shown takes it.
class FocusKeeper : public QObject
{
public:
    // `page` gives the page shown now (null while there is none).
    FocusKeeper(QWidget *window, std::function<QWidget *()> page, QObject *parent = nullptr);

    // Checks at once (the checks after focus changes wait for the event loop).
    void check();

private:
    void post();

    QPointer<QWidget> _window;
    std::function<QWidget *()> _page;
    bool _posted = false;
};
