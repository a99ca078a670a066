#pragma once

#include "common/widgets/dialogs/DialogEnums.h"
#include "common/widgets/gfx/TextPainter.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class GestureCore;

// One button of a message dialog's set, left to right.
struct DialogButtonDefinition
{
    ModalDialogActionResults result;
    QString caption;
    // The validation counter may follow the caption ("Oui(3)").
    bool counter = false;
    // The rightmost button of a set of two or three: disabled while the three taps run.
    bool validating = false;
};

// The buttons of a set, captions from the translation table; empty for `none`.
QList<DialogButtonDefinition> dialogButtonsOf(dialogButtons set);

// A button of a message dialog: 40 high, sharing the row with the others, its caption centred
// (14 px, weight 500) in blue accent, or grey 200 when disabled, with a press ripple that keeps
// to the dialog's rounded bottom corners. It reports every tap, enabled or not: the dialog
// decides (a tap on the disabled validating button counts down). Keyboard: reached by Tab, it
// shows a ring while it holds the focus, and Space or Enter tap it (on their release).
class DialogButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb enabledColor = 0xFF448AFF;
    static constexpr QRgb disabledColor = 0xFFC8C8C8;

    DialogButton(const DialogButtonDefinition &definition, bool roundBottomLeft,
                 bool roundBottomRight, QWidget *parent = nullptr);

    ModalDialogActionResults result() const { return _definition.result; }
    const DialogButtonDefinition &definition() const { return _definition; }
    QString caption() const { return _caption; }
    void setCaption(const QString &caption);
    bool isButtonEnabled() const { return _enabled; }
    void setButtonEnabled(bool enabled);
    QRgb captionColor() const { return _enabled ? enabledColor : disabledColor; }

    std::function<void()> onTapped;

    // From its caption at the dialog's text scale, with the room the frame keeps round it.
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    gfx::TextBlock captionBlock() const;
    DialogButtonDefinition _definition;
    QString _caption;
    bool _enabled = true;
    bool _roundLeft;
    bool _roundRight;
    GestureCore *_gesture = nullptr;
    kit::KeyboardPress _keys{this};
};
