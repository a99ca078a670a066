#pragma once

#include "common/desktop/modal/ModalDialogReturn.h"

#include <QMargins>
#include <QWidget>

#include <functional>

class ModalButtonRow;

struct CustomModalDialogButtonsOptions
{
    // Where the row sits inside the strip.
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignRight;
    int buttonWidth = 100;
    int buttonHeight = 40;
    ModalDialogActionButtons actionButtons = ModalDialogActionButtons::okcancel;
    // Space around each caption.
    QMargins buttonInsets{5, 5, 5, 5};
    QRgb separatorColor = 0x28000000;
    std::function<void(const ModalDialogReturn &)> onResult;
};

// A stand-alone strip of action buttons with the look of the frame's action bar, for forms
// that draw their own bottom bar. A pointer press on a button hands a `ModalDialogReturn` to
// `onResult`; the strip never closes anything itself. Its buttons take the keyboard focus in
// the form's tab order (also on a click): the focused button becomes the current one, and
// Space or Enter press it on their release (a key that went down elsewhere does nothing);
// navigation keys and Escape are consumed without effect; right clicks are absorbed.
class CustomModalDialogButtons : public QWidget
{
    Q_OBJECT
public:
    using Options = CustomModalDialogButtonsOptions;

    explicit CustomModalDialogButtons(Options options = {}, QWidget *parent = nullptr);

    const Options &options() const { return _options; }
    ModalButtonRow *row() const { return _row; }
    // The button that last gained the keyboard focus (`cancel`, disabled, at start).
    ModalDialogActionResults currentResult() const { return _currentResult; }
    bool currentEnabled() const { return _currentEnabled; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void deliver(ModalDialogActionResults result);

    Options _options;
    ModalButtonRow *_row = nullptr;
    ModalDialogActionResults _currentResult = ModalDialogActionResults::cancel;
    bool _currentEnabled = false;
};
