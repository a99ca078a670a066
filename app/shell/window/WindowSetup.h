#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

class WindowManagement;
namespace kit {
class KitTimer;
}

// The preparation of the main window at start: at once, its minimum size (900 x 700), the
// saved size and a place in the centre of its display; then, 300 ms after the window is first
// shown: the saved size again, centred, maximised when it was saved so, shown, close requests
// intercepted (the close button then only reports them), focused, centred again (unless
// maximised). Runs once.
class WindowSetup : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize minimumSize{900, 700};

    WindowSetup(WindowManagement &window, QWidget &widget, QSize savedSize, bool savedMaximized,
                int delayMs, QObject *parent = nullptr);

    // Prepares the window and arms the set-up for its first showing.
    void start();
    bool isDone() const { return _done; }

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ready();
    void setUp();

    WindowManagement &_window;
    QPointer<QWidget> _widget;
    QSize _size;
    bool _maximized = false;
    int _delayMs = 300;
    kit::KitTimer *_delay = nullptr;
    bool _armed = false;
    bool _done = false;
};
