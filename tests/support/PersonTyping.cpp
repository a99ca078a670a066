#include "tests/support/PersonTyping.h"

#include "common/widgets/kit/KitTime.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int stepMs = 10;

void runEventLoop()
{
    for (int i = 0; i < 2; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

PersonTyping::PersonTyping(kit::ManualClock &clock, int intervalMs)
    : _clock(clock)
    , _intervalMs(intervalMs)
{
}

QWidget *PersonTyping::target()
{
    return QApplication::focusWidget();
}

void PersonTyping::type(const QString &text)
{
    for (const QChar c : text) {
        // The press and the release each go to the widget that holds the focus then.
        for (const QTest::KeyAction action : {QTest::Press, QTest::Release}) {
            QWidget *focus = target();
            if (!focus) {
                ADD_FAILURE() << "no widget holds the focus to type '" << QString(c).toStdString()
                              << "'";
                return;
            }
            if (c.unicode() < 128)
                QTest::sendKeyEvent(action, focus, QTest::asciiToKey(c.toLatin1()), c.toLatin1(),
                                    Qt::NoModifier);
            else
                QTest::sendKeyEvent(action, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
            runEventLoop();
        }
        wait(_intervalMs);
    }
}

void PersonTyping::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    stroke(key, modifiers, modifiers);
}

void PersonTyping::paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    press(Qt::Key_V, Qt::ControlModifier);
}

void PersonTyping::pressModifiersReleasedFirst(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    stroke(key, modifiers, Qt::NoModifier);
}

void PersonTyping::stroke(Qt::Key key, Qt::KeyboardModifiers pressModifiers,
                          Qt::KeyboardModifiers releaseModifiers)
{
    // A Tab's release reaches the widget the press gave the focus to, as on a keyboard.
    for (const QTest::KeyAction action : {QTest::Press, QTest::Release}) {
        QWidget *focus = target();
        if (!focus) {
            ADD_FAILURE() << "no widget holds the focus for key " << key;
            return;
        }
        QTest::sendKeyEvent(action, focus, key, QTest::keyToAscii(key),
                            action == QTest::Press ? pressModifiers : releaseModifiers);
        runEventLoop();
    }
    wait(_intervalMs);
}

void PersonTyping::wait(int ms)
{
    runEventLoop();
    for (int passed = 0; passed < ms; passed += stepMs) {
        _clock.advance(std::min(stepMs, ms - passed));
        runEventLoop();
    }
}
