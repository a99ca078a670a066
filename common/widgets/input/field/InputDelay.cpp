#include "common/widgets/input/field/InputDelay.h"

#include "common/widgets/kit/KitTime.h"

namespace kit {

void delayed(QObject *context, int ms, std::function<void()> action)
{
    // The timer belongs to the context, so it dies with it.
    auto *timer = new KitTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &KitTimer::timeout, context, [timer, action = std::move(action)] {
        timer->deleteLater();
        const auto run = action; // the action may delete the context, and the timer with it
        run();
    });
    timer->start(ms);
}

} // namespace kit
