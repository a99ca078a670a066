#include "common/widgets/kit/KeyboardPress.h"

#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace kit {

bool isPressKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

KeyboardPress::KeyboardPress(QWidget *host)
    : _host(host)
{
}

bool KeyboardPress::handle(QEvent *event, bool enabled, const std::function<void()> &act)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // A dialog's window gives its focus on purpose (to its first control, or the one its
        // program chose, which the window's activation then delivers); the main window's
        // activation only picks its first control, which shows no ring at rest.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        _keyboardFocus = reason == Qt::ActiveWindowFocusReason
                             ? qobject_cast<const QDialog *>(_host->window()) != nullptr
                             : reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason;
        _down = false;
        _host->update();
        return false;
    }
    case QEvent::FocusOut:
        _keyboardFocus = false;
        _down = false;
        _host->update();
        return false;
    case QEvent::KeyPress:
        if (!std::exchange(_keyboardFocus, true))
            _host->update();
        break;
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isPressKey(key))
        return false;
    key->accept();
    if (key->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        _down = enabled;
        _host->update();
        return true;
    }
    if (!std::exchange(_down, false))
        return true;
    _host->update();
    if (enabled && act) {
        // A copy: the action may rebuild or delete the host.
        const auto action = act;
        action();
    }
    return true;
}

bool KeyboardPress::showsFocus() const
{
    return _keyboardFocus && _host->hasFocus();
}

void paintFocusRing(QPainter &painter, const QRectF &box, qreal radius, QRgb color)
{
    const qreal half = focusRingWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(color), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal r = std::max<qreal>(0, radius - half);
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), r, r);
    painter.restore();
}

} // namespace kit
