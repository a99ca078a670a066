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
//
// A window manager frames the window when it first maps it, and the frame may still be unknown
// at the set-up (sized and centred then as if it had none). Until the frame is known the window
// is looked at again every `settleLookMs`, at most `settleLooks` times: once it is, the size and
// the centre are set again with it, and the whole frame is brought onto the display.
class WindowSetup : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize minimumSize{900, 700};
    static constexpr int settleLookMs = 50;
    static constexpr int settleLooks = 40;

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
    // Places the window again once its frame is known (see above).
    void settle();

    WindowManagement &_window;
    QPointer<QWidget> _widget;
    QSize _size;
    bool _maximized = false;
    int _delayMs = 300;
    kit::KitTimer *_delay = nullptr;
    kit::KitTimer *_settle = nullptr;
    int _looksLeft = 0;
    bool _armed = false;
    bool _done = false;
};
