#include "app/shell/window/FocusKeeper.h"

#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/widgets/kit/FirstTabStop.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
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
    if (!_window || !_window->isActiveWindow() || RouteBarrier::top() ||
        QApplication::activePopupWidget())
        return;
    // The menu bar holds the focus on purpose while the keyboard walks the menus.
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QMenuBar *>(focus) || qobject_cast<QMenu *>(focus))
        return;
    if (!kit::focusIsLost(_window, focus))
        return;
    if (QWidget *page = _page ? _page() : nullptr)
        kit::focusFirstTabStop(page);
}
