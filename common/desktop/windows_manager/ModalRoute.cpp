#include "common/desktop/windows_manager/ModalRoute.h"

#include "common/desktop/platform/ModalWindowHints.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/field/FocusRelay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>

namespace {
// The open routes, bottom first.
QList<ModalRoute *> &openRoutes()
{
    static QList<ModalRoute *> routes;
    return routes;
}

// The window the routes lie over: the application's root window once it is known, else the
// active window.
QWidget *hostWindow()
{
    if (QWidget *root = navigatorKey.currentContext())
        return root->window();
    // Over the top route, which itself lies over the window.
    if (!openRoutes().isEmpty())
        return openRoutes().last();
    return QApplication::activeWindow();
}
} // namespace

void RouteState::complete(const QVariant &value)
{
    if (done)
        return;
    done = true;
    data = value;
    std::vector<std::coroutine_handle<>> pending;
    pending.swap(waiters);
    for (std::coroutine_handle<> waiter : pending) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        else
            waiter.resume();
    }
}

ModalRoute::ModalRoute(QWidget *content, ModalRouteOptions options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , _content(content)
    , _host(hostWindow())
    , _options(options)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Modal by the route barrier, not the toolkit: see RouteBarrier.
    content->setParent(this);
    // Its title names the route.
    content->installEventFilter(this);
    if (_host)
        _host->installEventFilter(this);
}

ModalRoute::~ModalRoute()
{
    // Its windows (a file dialog) go after it, and tell the barrier.
    disconnect(&RouteBarrier::instance(), nullptr, this, nullptr);
    const bool wasOpen = openRoutes().removeAll(this) > 0;
    _state->complete(QVariant());
    if (wasOpen)
        RouteBarrier::notifyChanged();
}

ModalRoute *ModalRoute::push(QWidget *content, ModalRouteOptions options)
{
    // Stacked over the top route so that the platform keeps it above; the first route is a
    // child window of the main window.
    QWidget *parent = openRoutes().isEmpty() ? hostWindow() : openRoutes().last();
    auto *route = new ModalRoute(content, options, parent);
    route->openOverHost();
    return route;
}

void ModalRoute::openOverHost()
{
    openRoutes().append(this);
    OpeningClicks::watch();
    RouteBarrier::watch();
    _openedAfter = OpeningClicks::lastPress();
    placeOverHost();
    nameAfterContent();
    ModalWindowHints::markModal(this);
    _paintsUnder = !ModalWindowHints::composesTranslucentWindows();
    grabUnder();
    // Non-blocking: show(), never exec().
    QDialog::show();
    activateWindow();
    focusContent();
    RouteBarrier::notifyChanged();
    // On top again once a dialog over it ended: what lies under it may have changed meanwhile.
    connect(&RouteBarrier::instance(), &RouteBarrier::changed, this, [this] {
        if (_paintsUnder && !_popped && RouteBarrier::top() == this) {
            grabUnder();
            update();
        }
    });
}

void ModalRoute::nameAfterContent()
{
    QString title = _content ? _content->windowTitle() : QString();
    if (title.isEmpty() && _host)
        title = _host->window()->windowTitle();
    setWindowTitle(title);
    setAccessibleName(title);
}

void ModalRoute::grabUnder()
{
    QWidget *below = parentWidget() ? parentWidget()->window() : nullptr;
    if (!_paintsUnder || !below) {
        _under = QPixmap();
        return;
    }
    // A grab sends the window the resize it has pending, which asks for a grab again.
    if (_grabbing)
        return;
    _grabbing = true;
    _under = below->grab();
    _grabbing = false;
    _underAt = below->geometry().topLeft() - geometry().topLeft();
}

void ModalRoute::placeOverHost()
{
    if (_host) {
        setGeometry(_host->geometry());
    } else {
        const QSize size = _content ? _content->sizeHint().grownBy(_options.insets) : QSize();
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 900, 700);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        size.boundedTo(available.size()), available));
    }
    relayout();
}

void ModalRoute::relayout()
{
    if (!_content)
        return;
    const QRect area = rect().marginsRemoved(_options.insets);
    const QSize hint = _content->sizeHint();
    int width = std::min(hint.width(), area.width());
    width = std::clamp(width, _content->minimumWidth(),
                       std::max(_content->minimumWidth(), _content->maximumWidth()));
    int height = _content->hasHeightForWidth() ? _content->heightForWidth(width) : hint.height();
    height = std::min(height, area.height());
    height = std::max(height, _content->minimumHeight());
    _content->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(width, height), area));
}

bool ModalRoute::takesPress(const OpeningClicks::Press &press) const
{
    if (!_openedAfter || press.button != _openedAfter->button || press.time < _openedAfter->time)
        return true;
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return press.time - _openedAfter->time >= interval;
}

void ModalRoute::focusContent()
{
    if (!_content)
        return;
    // The field the form opens on, the same at every opening; its error, if any, told first.
    if (QWidget *first = kit::firstFieldIn(_content); first && first->isVisibleTo(this)) {
        auto *field = qobject_cast<DecoratedField *>(first);
        if (!field)
            field = first->findChild<DecoratedField *>();
        if (field) {
            field->takeFocus();
            if (field->isAncestorOf(focusWidget()))
                return;
        } else if (first->isEnabled() && first->focusPolicy() != Qt::NoFocus) {
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Else the content takes the keyboard focus: its first widget that takes Tab focus, else
    // itself.
    // A relay field (disabled, read-only) would only pass it on, after a screen reader was told
    // of an unnamed control.
    for (QWidget *child : _content->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() &&
            child->isVisibleTo(this) && !isInsideFocusRelay(child)) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    _content->setFocus(Qt::OtherFocusReason);
}

void ModalRoute::pop(const QVariant &data)
{
    if (_popped)
        return;
    _popped = true;
    // The popups open now are the top route's: closed before the activation moves on.
    if (RouteBarrier::top() == this)
        RouteBarrier::closePopups();
    openRoutes().removeAll(this);
    hide();
    RouteBarrier::notifyChanged();
    emit popped(data);
    _state->complete(data);
    deleteLater();
}

ModalRoute *ModalRoute::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<ModalRoute *>(const_cast<QWidget *>(w)))
            return route;
    }
    return nullptr;
}

QList<ModalRoute *> ModalRoute::stack()
{
    return openRoutes();
}

ModalRoute *ModalRoute::top()
{
    return openRoutes().isEmpty() ? nullptr : openRoutes().last();
}

bool ModalRoute::event(QEvent *event)
{
    // The content's size hint changed.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QDialog::event(event);
}

bool ModalRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && !_popped &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeOverHost();
        if (event->type() == QEvent::Resize) {
            grabUnder();
            update();
        }
    }
    if (watched == _content && event->type() == QEvent::WindowTitleChange)
        nameAfterContent();
    return QDialog::eventFilter(watched, event);
}

void ModalRoute::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: Escape and Enter do nothing here.
    event->ignore();
}

void ModalRoute::closeEvent(QCloseEvent *event)
{
    if (_popped) {
        event->accept();
        return;
    }
    event->ignore();
    // The window manager's close of a dialog (its close, Alt+F4) closes the application.
    if (event->spontaneous())
        Pages::closeRoot();
}

bool ModalRoute::onBarrier(const QPointF &position) const
{
    return !_content || !_content->geometry().contains(position.toPoint());
}

void ModalRoute::mousePressEvent(QMouseEvent *event)
{
    _barrierPressed = event->button() == Qt::LeftButton && onBarrier(event->position());
    event->accept();
}

void ModalRoute::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped =
        _barrierPressed && event->button() == Qt::LeftButton && onBarrier(event->position());
    _barrierPressed = false;
    event->accept();
    if (tapped && _options.barrierDismissible) {
        // Ended like Pages.pop: the dialog-shown flag follows.
        Pages::pop(this);
    }
}

void ModalRoute::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (_under.isNull()) {
        painter.fillRect(rect(), QColor::fromRgba(_options.barrierColor));
        return;
    }
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(_underAt, _under);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), QColor::fromRgba(_options.barrierColor));
}

void ModalRoute::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayout();
}
