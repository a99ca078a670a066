#pragma once

#include "common/widgets/kit/KitTime.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class ModalRoute;

// Fixture for dialog tests: immediate animations, a manual kit clock, and a shown 900 x 700
// main window attached as the navigator's root, over which the routes open. Every route still
// open is popped at the end of a test.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QWidget &mainWindow() { return *_main; }
    kit::ManualClock &clock() { return *_clock; }

    // Runs what the event loop has pending: queued resumptions of awaiting coroutines, layout
    // requests and deferred deletions.
    static void settle();
    // The top route, or fails the test.
    static ModalRoute *topRoute();

    std::unique_ptr<QWidget> _main;
    std::unique_ptr<kit::ManualClock> _clock;
};

// A key pressed and released on the widget that holds the keyboard focus (nothing when none),
// the way the keyboard sends it; `focused()` is that widget.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
QWidget *focused();

// A press and release of the left button at `at` (in `widget` coordinates) on the window
// holding the widget, the way a user's click arrives.
void click(QWidget *widget, QPoint at);
void click(QWidget *widget);

// A plain body of a fixed natural size.
class Block : public QWidget
{
public:
    explicit Block(QSize size, QWidget *parent = nullptr)
        : QWidget(parent)
        , _size(size)
    {
    }
    QSize sizeHint() const override { return _size; }
    void setHint(QSize size)
    {
        _size = size;
        updateGeometry();
    }

private:
    QSize _size;
};

// Restores the kit's text scale when it goes.
class TextScaleScope
{
public:
    explicit TextScaleScope(double scale);
    ~TextScaleScope();
};
