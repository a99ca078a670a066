#pragma once

#include <QEasingCurve>

// The spring that moves and scales the thumb of the sliding segmented control: mass 1,
// stiffness 503.551, damping 44.8799, from 0 to 1 with no start speed. It is critically
// damped, so it never overshoots; within `springDurationMs` it is closer to 1 than 0.001.
namespace sliding {

inline constexpr int springDurationMs = 412;

// The spring's position after `seconds` (0 at 0, tending to 1).
qreal springPosition(qreal seconds);
// An easing curve that follows the spring over `springDurationMs` (exactly 1 at the end).
QEasingCurve springCurve();

} // namespace sliding
