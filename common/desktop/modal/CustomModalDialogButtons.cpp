/*
 * Shows a row of modal action buttons as a widget of its own and hands each press to the caller's
 * handler as a result record. An event filter on the buttons remembers the result and enabled
 * state of the one focused last, and keeps the release of navigation keys from reaching them.
 * Nothing here closes a dialog or holds back a second press; that is left to the handler.
 */
#include "common/desktop/modal/CustomModalDialogButtons.h"

#include "common/desktop/modal/ModalButtonRow.h"

#include <QKeyEvent>
#include <QStyle>

CustomModalDialogButtons::CustomModalDialogButtons(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    _row = new ModalButtonRow(_options.actionButtons,
                              {.width = _options.buttonWidth,
                               .height = _options.buttonHeight,
                               .insets = _options.buttonInsets,
                               .separatorColor = _options.separatorColor,
                               .clickFocus = true},
                              this);
    _row->onPressed = [this](ModalDialogActionResults result) { deliver(result); };
    for (ModalButton *button : _row->buttons())
        button->installEventFilter(this);
    _row->resize(_row->sizeHint());
}

QSize CustomModalDialogButtons::sizeHint() const
{
    return _row->sizeHint();
}

void CustomModalDialogButtons::resizeEvent(QResizeEvent *)
{
    // The alignment follows the layout direction: a plain left alignment puts the row at the right
    // edge in a right-to-left layout.
    _row->setGeometry(
        QStyle::alignedRect(layoutDirection(), _options.alignment, _row->sizeHint(), rect()));
}

void CustomModalDialogButtons::deliver(ModalDialogActionResults result)
{
    ModalDialogReturn record;
    record.result = result;
    record.visibility = true;
    record.id = -1;
    // The handler is called through a copy, so it stays alive even if it destroys this widget.
    if (const auto onResult = _options.onResult)
        onResult(record);
}

bool CustomModalDialogButtons::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<ModalButton *>(watched);
    if (!button)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        _currentResult = button->result();
        _currentEnabled = button->isButtonEnabled();
        // The event is only observed; returning false lets the button take the focus as usual.
        return false;
    }
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat())
        return false;
    // Space and Enter are the focused button's own: it acts on their release.
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // Only the release is swallowed. The key press has already passed through, so Tab, which
        // moves the focus on the press, still works.
        return true;
    default:
        return false;
    }
}
