#include "app/shell/window/FocusKeeper.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/kit/FirstTabStop.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

FocusKeeper::FocusKeeper(QWidget *window, std::function<QWidget *()> page, QObject *parent)
    : QObject(parent)
    , _window(window)
    , _page(std::move(page))
{
    connect(qApp, &QApplication::focusChanged, this, [this] { post(); });
}

void FocusKeeper::post()
{
    // Once the change is over: a page switch or a dialog's closing moves the focus in steps.
    if (_posted)
        return;
    _posted = true;
    QTimer::singleShot(0, this, [this] {
        _posted = false;
        check();
    });
}

void FocusKeeper::check()
{
    if (!_window || !_window->isActiveWindow() || ModalRoute::top())
        return;
    if (!kit::focusIsLost(_window, QApplication::focusWidget()))
        return;
    if (QWidget *page = _page ? _page() : nullptr)
        kit::focusFirstTabStop(page);
}
