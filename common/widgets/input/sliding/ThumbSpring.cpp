#include "common/widgets/input/sliding/ThumbSpring.h"

#include <algorithm>
#include <cmath>

namespace sliding {

namespace {
constexpr double mass = 1.0;
constexpr double stiffness = 503.551;
constexpr double damping = 44.8799; // 2 * sqrt(stiffness * mass): critical damping

// Progress 0..1 of the animation mapped onto the spring, scaled so that the end is exactly 1.
qreal springEasing(qreal progress)
{
    static const double end = springPosition(springDurationMs / 1000.0);
    if (progress >= 1)
        return 1;
    return springPosition(progress * springDurationMs / 1000.0) / end;
}
} // namespace

qreal springPosition(qreal seconds)
{
    // A critically damped spring released at 0 with no speed towards 1.
    static_assert(damping > 0);
    const double omega = std::sqrt(stiffness / mass);
    const double t = std::max(0.0, double(seconds));
    return 1 - (1 + omega * t) * std::exp(-omega * t);
}

QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(&springEasing);
    return curve;
}

} // namespace sliding
