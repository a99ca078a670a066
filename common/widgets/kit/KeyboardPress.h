#pragma once

#include <QRectF>
#include <QRgb>

#include <functional>

class QEvent;
class QKeyEvent;
class QPainter;
class QWidget;

// Pressing a focused control from the keyboard, and the ring that shows which control holds
// the keyboard focus: shared by every control of the kit that a pointer can press.
namespace kit {

// The ring's colour on transparent controls (the blue accent) and its width.
inline constexpr QRgb focusRingColor = 0xFF448AFF;
inline constexpr qreal focusRingWidth = 2;

// Space or Enter (Return or the keypad's), without Ctrl or Alt.
bool isPressKey(const QKeyEvent *key);

// Space or Enter press the control that holds the focus, as a click does. The control acts on
// the release of a key that went down on it: a key pressed elsewhere (a field's Enter that moved
// the focus here) and released here does nothing, auto-repeats do nothing, and a focus change
// forgets a key held.
class KeyboardPress
{
public:
    explicit KeyboardPress(QWidget *host);

    // For the host's event(): takes Space and Enter (accepted, true returned) and runs `act`
    // on the release when `enabled`; repaints the host as the focus comes and goes (its ring)
    // and as a key goes down and up.
    bool handle(QEvent *event, bool enabled, const std::function<void()> &act);
    // A key is held down on the host: it shows pressed.
    bool isDown() const { return _down; }
    // The host shows its ring: it holds the focus, and the focus came by the keyboard (Tab),
    // from the program or with a dialog's window, or a key went down since. A focus that a click
    // gave, or the activation of a window that is not a dialog (the main window picking its first
    // control), shows no ring until a key is pressed.
    bool showsFocus() const;

private:
    QWidget *_host;
    bool _down = false;
    bool _keyboardFocus = false;
};

// Draws the ring inside `box`, its outer edge on the box's edge, with corners of `radius`.
void paintFocusRing(QPainter &painter, const QRectF &box, qreal radius,
                    QRgb color = focusRingColor);

} // namespace kit
