#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Drives the application's top-level window (size, position, state, title, close requests)
// and reports what happens to it. Qt's top-level window can be closed, minimised and moved
// from the start, so those need no switch here.
class WindowManagement : public QObject
{
    Q_OBJECT

public:
    // Watches `window`, which must outlive this object or be destroyed with it.
    explicit WindowManagement(QWidget &window, QObject *parent = nullptr);

    QSize size() const;
    // At most the display's available area less the window's frame.
    void setSize(QSize size);
    void setMinimumSize(QSize size);
    // Centres the window's frame on the available area of its display. The window is placed by
    // its own rectangle, never by a frame the toolkit may still believe in after the window
    // manager changed it.
    void center();
    // Brings the window's whole frame (title bar and borders as the window manager reports them)
    // onto the available area of its display: smaller when it is larger than the area, moved
    // when it sticks out (a frame that its minimum size keeps wider than the area is centred
    // across it, its title bar never above the area). Nothing for a maximised, full-screen or
    // minimised window. True when the frame was on the area already.
    bool keepFrameOnScreen();
    // The frame's margins are known: the window manager has framed the window.
    bool isFramed() const;
    // The frame's margins as the window system reports them now; none while they are unknown
    // (before the window manager has framed the window, or an answer given while it reframes
    // it, which is no frame).
    QMargins frameMargins() const;
    bool isMaximized() const;
    void maximize();
    // Shows the window, restoring it first when it is minimised.
    void show();
    void focus();
    void setTitle(const QString &title);
    // While true, every close request (title-bar button, system menu, close()) leaves the
    // window open and only emits closeRequested.
    void setPreventClose(bool prevent);
    bool isPreventClose() const;

signals:
    void resized();
    void maximized();
    void unmaximized();
    // Back from the minimised state.
    void restored();
    void focused();
    void blurred();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowStateChanged(Qt::WindowStates before, Qt::WindowStates now);

    QPointer<QWidget> _window;
    bool _preventClose = false;
};
