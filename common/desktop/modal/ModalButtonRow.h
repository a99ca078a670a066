#pragma once

#include "common/desktop/modal/ModalButtonSets.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class GestureCore;

// The look of the action buttons of the modal frames.
struct ModalButtonLook
{
    int width = 100;
    // Absent: the caption's height plus the insets.
    std::optional<int> height;
    QMargins insets{0, 5, 0, 5};
    QRgb separatorColor = 0x28000000;
    // A click gives the button the focus too (the stand-alone strip); every button takes it by
    // Tab.
    bool clickFocus = false;
};

// One action button: a transparent box with its caption centred (14 px, weight 500, blue
// accent), acting on the pointer press (not the release), with a ripple from the press point.
// Right clicks are absorbed. Keyboard: reached by Tab, it shows a ring while it holds the
// focus, and Space or Enter press it (on their release).
class ModalButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb captionColor = 0xFF448AFF;
    static constexpr QRgb disabledCaptionColor = 0x61000000;

    ModalButton(ModalActionButton button, ModalButtonLook look, QWidget *parent = nullptr);

    ModalDialogActionResults result() const { return _button.result; }
    QString caption() const { return _caption; }
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const { return _enabled; }
    const GestureCore &gesture() const { return *_gesture; }

    // Called with the button's result on a left press of an enabled button.
    std::function<void(ModalDialogActionResults)> onPressed;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ModalActionButton _button;
    ModalButtonLook _look;
    QString _caption;
    bool _enabled = true;
    GestureCore *_gesture = nullptr;
    kit::KeyboardPress _keys{this};
};

// A vertical line 1 wide between action buttons, with 5 px of margin at top and bottom, as tall
// as its row.
class ModalButtonSeparator : public QWidget
{
    Q_OBJECT
public:
    explicit ModalButtonSeparator(QRgb color, QWidget *parent = nullptr);
    QRgb color() const { return _color; }
    QSize sizeHint() const override { return {1, 10}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
};

// The row of a button set: a separator before each button (the row begins with one), as small
// as its content and as tall as its tallest button. Empty for `none`.
class ModalButtonRow : public QWidget
{
    Q_OBJECT
public:
    ModalButtonRow(ModalDialogActionButtons set, ModalButtonLook look, QWidget *parent = nullptr);

    ModalDialogActionButtons set() const { return _set; }
    const QList<ModalButton *> &buttons() const { return _buttons; }
    // Buttons and separators from left to right.
    const QList<QWidget *> &items() const { return _items; }
    ModalButton *button(ModalDialogActionResults result) const;

    // Called with the result of a pressed button.
    std::function<void(ModalDialogActionResults)> onPressed;

private:
    ModalDialogActionButtons _set;
    QList<ModalButton *> _buttons;
    QList<QWidget *> _items;
};
