#pragma once

// The one 700 ms tick shared by every blinking-capable control. A client registers while it
// lives; the tick runs only while at least one client is registered. A client removed during a
// tick is never called afterwards.
namespace kit {

class BlinkClient
{
public:
    virtual void blinkTick() = 0;

protected:
    ~BlinkClient() = default;
};

namespace BlinkTicker {
inline constexpr int intervalMs = 700;
void add(BlinkClient *client);
void remove(BlinkClient *client);
bool isRunning();
int clientCount();
} // namespace BlinkTicker

} // namespace kit
