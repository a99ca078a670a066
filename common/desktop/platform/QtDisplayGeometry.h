#pragma once

#include "common/core/platform/DisplayGeometry.h"

// The displays Qt knows (QGuiApplication screens) and the cursor position.
class QtDisplayGeometry : public DisplayGeometry
{
public:
    QList<DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
};
