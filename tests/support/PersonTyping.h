#pragma once

#include <QString>
#include <Qt>

class QWidget;
namespace kit {
class ManualClock;
}

// Types as a person does: one real key press and release at a time into the widget that holds
// the keyboard focus then, with the kit clock moving on between two keys (in small steps, the
// event loop running after each), so that the controls' delays and rebuilds happen between the
// keys as they do for a user.
class PersonTyping
{
public:
    // The time between two keys of a quick typist.
    static constexpr int keyIntervalMs = 120;

    explicit PersonTyping(kit::ManualClock &clock, int intervalMs = keyIntervalMs);

    // Each character of `text` as one key, then the interval.
    void type(const QString &text);
    // One key (Tab, Return, arrows...), then the interval.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // `text` copied, then pasted with Ctrl+V, then the interval.
    void paste(const QString &text);
    // One key with its modifiers let go before the key itself (as `xdotool key shift+Tab` and
    // many quick typists do): the key's release comes without them. Then the interval.
    void pressModifiersReleasedFirst(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // Lets `ms` pass on the kit clock with the event loop running.
    void wait(int ms);

    // The widget the next key goes to (the application's focus widget).
    static QWidget *target();

private:
    void stroke(Qt::Key key, Qt::KeyboardModifiers pressModifiers,
                Qt::KeyboardModifiers releaseModifiers);

    kit::ManualClock &_clock;
    int _intervalMs;
};
