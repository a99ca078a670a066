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
    // Centres the window's frame on the available area of its display.
    void center();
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
