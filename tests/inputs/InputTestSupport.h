#pragma once

#include "tests/widgets/KitTestSupport.h"

#include <QString>

class QWidget;

// Fixture for the input controls: the kit fixture with its host window active, so that focus
// changes are delivered as they are to a user.
class InputTest : public KitWidgetTest
{
protected:
    void SetUp() override;

    // Shows `widget` in the host at `at`, `width` wide (its size hint's width when 0).
    template <typename W> W *show(W *widget, QPoint at = {0, 0}, int width = 300)
    {
        showWidget(widget, at, width);
        return widget;
    }
    void showWidget(QWidget *widget, QPoint at, int width);
};

// Lets posted events (the controls' builds) and pending deletions run, as the event loop does
// between two user actions.
void settle();

// The colour at the middle of a widget's left inner edge area (x, y in widget coordinates).
QRgb grabbedPixel(QWidget *widget, QPoint at);
