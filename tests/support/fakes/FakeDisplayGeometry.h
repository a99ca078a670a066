#pragma once

#include "common/core/platform/DisplayGeometry.h"

// Displays and cursor set by the test: one 1920 x 1080 display with a 40-pixel task bar by
// default.
class FakeDisplayGeometry : public DisplayGeometry
{
public:
    QList<DisplayInfo> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 1}};
    QPoint cursor{100, 100};

    QList<DisplayInfo> displays() const override { return screens; }
    QPoint cursorPosition() const override { return cursor; }
};
