#pragma once

class QWidget;

// Whether `w` is a relay field (a disabled `DecoratedField`, which only passes the focus on) or
// lies inside one: handing the focus to it would only bounce.
bool isInsideFocusRelay(const QWidget *w);
