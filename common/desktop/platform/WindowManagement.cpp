#include "common/desktop/platform/WindowManagement.h"

#include <QCloseEvent>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

WindowManagement::WindowManagement(QWidget &window, QObject *parent)
    : QObject(parent)
    , _window(&window)
{
    window.installEventFilter(this);
}

QSize WindowManagement::size() const
{
    return _window ? _window->size() : QSize();
}

void WindowManagement::setSize(QSize size)
{
    if (!_window)
        return;
    // The window with its frame (title bar, borders: known once it is shown) fits the
    // display's available area, as large as the size asked for may be.
    if (const QScreen *screen = _window->screen()) {
        const QMargins frame = frameMargins();
        size = size.boundedTo(screen->availableGeometry().size().shrunkBy(frame));
    }
    _window->resize(size);
}

void WindowManagement::setMinimumSize(QSize size)
{
    if (_window)
        _window->setMinimumSize(size);
}

void WindowManagement::center()
{
    if (!_window || !_window->screen())
        return;
    const QMargins margins = frameMargins();
    QRect frame = _window->geometry().marginsAdded(margins);
    frame.moveCenter(_window->screen()->availableGeometry().center());
    _window->setGeometry(frame.marginsRemoved(margins));
}

QMargins WindowManagement::frameMargins() const
{
    const QWindow *handle = _window ? _window->windowHandle() : nullptr;
    if (!handle || !_window->isVisible())
        return {};
    const QMargins margins = handle->frameMargins();
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
}

bool WindowManagement::keepFrameOnScreen()
{
    if (!_window || !_window->screen() ||
        (_window->windowState() &
         (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return true;
    const QRect area = _window->screen()->availableGeometry();
    const QMargins margins = frameMargins();
    QRect frame = _window->geometry().marginsAdded(margins);
    if (area.contains(frame))
        return true;
    if (frame.width() > area.width() || frame.height() > area.height()) {
        setSize(_window->size());
        frame = _window->geometry().marginsAdded(margins);
    }
    // A frame still larger than the area (the window's minimum size is) is centred across it,
    // its title bar kept in sight.
    if (frame.width() > area.width())
        frame.moveLeft(area.center().x() - frame.width() / 2);
    else
        frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    _window->setGeometry(frame.marginsRemoved(margins));
    return false;
}

bool WindowManagement::isFramed() const
{
    return !frameMargins().isNull();
}

bool WindowManagement::isMaximized() const
{
    return _window && _window->isMaximized();
}

void WindowManagement::maximize()
{
    if (_window)
        _window->setWindowState((_window->windowState() & ~Qt::WindowMinimized) |
                                Qt::WindowMaximized);
}

void WindowManagement::show()
{
    if (!_window)
        return;
    if (_window->isMinimized())
        _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized);
    _window->show();
}

void WindowManagement::focus()
{
    if (!_window)
        return;
    _window->raise();
    _window->activateWindow();
}

void WindowManagement::setTitle(const QString &title)
{
    if (_window)
        _window->setWindowTitle(title);
}

void WindowManagement::setPreventClose(bool prevent)
{
    _preventClose = prevent;
}

bool WindowManagement::isPreventClose() const
{
    return _preventClose;
}

bool WindowManagement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        emit resized();
        break;
    case QEvent::WindowStateChange:
        windowStateChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState(),
                           _window->windowState());
        break;
    case QEvent::WindowActivate:
        emit focused();
        break;
    case QEvent::WindowDeactivate:
        emit blurred();
        break;
    case QEvent::Close:
        if (_preventClose) {
            event->ignore();
            emit closeRequested();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowManagement::windowStateChanged(Qt::WindowStates before, Qt::WindowStates now)
{
    const bool wasMaximized = before.testFlag(Qt::WindowMaximized);
    const bool isMaximized = now.testFlag(Qt::WindowMaximized);
    const bool wasMinimized = before.testFlag(Qt::WindowMinimized);
    const bool isMinimized = now.testFlag(Qt::WindowMinimized);
    if (wasMinimized && !isMinimized)
        emit restored();
    if (isMaximized && !wasMaximized)
        emit maximized();
    else if (wasMaximized && !isMaximized && !isMinimized)
        emit unmaximized();
}
