#include "common/widgets/kit/BlinkTicker.h"

#include "common/widgets/kit/KitTime.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace kit::BlinkTicker {

namespace {
std::vector<BlinkClient *> g_clients;
QPointer<KitTimer> g_timer;

void tick()
{
    const std::vector<BlinkClient *> snapshot = g_clients;
    for (BlinkClient *client : snapshot) {
        // A client may remove others (or itself) while the tick runs.
        if (std::find(g_clients.begin(), g_clients.end(), client) != g_clients.end())
            client->blinkTick();
    }
}

KitTimer &timer()
{
    if (!g_timer) {
        // Owned by the application so that it goes away with it.
        g_timer = new KitTimer(QCoreApplication::instance());
        g_timer->setInterval(intervalMs);
        QObject::connect(g_timer, &KitTimer::timeout, g_timer, &tick);
    }
    return *g_timer;
}
} // namespace

void add(BlinkClient *client)
{
    if (std::find(g_clients.begin(), g_clients.end(), client) != g_clients.end())
        return;
    g_clients.push_back(client);
    if (!timer().isActive())
        timer().start();
}

void remove(BlinkClient *client)
{
    g_clients.erase(std::remove(g_clients.begin(), g_clients.end(), client), g_clients.end());
    if (g_clients.empty() && g_timer)
        g_timer->stop();
}

bool isRunning()
{
    return g_timer && g_timer->isActive();
}

int clientCount()
{
    return static_cast<int>(g_clients.size());
}

} // namespace kit::BlinkTicker
