#pragma once

#include <coroutine>
#include <utility>

// What `showMenu` waits on: opened with the popup, released once when the popup has closed and
// the anchor has run its callbacks. Resuming happens at once, inside `release`, so the code
// after the wait runs in the same event as the closing.
class MenuClosedLatch
{
public:
    MenuClosedLatch() = default;
    MenuClosedLatch(const MenuClosedLatch &) = delete;
    MenuClosedLatch &operator=(const MenuClosedLatch &) = delete;

    // The awaiter holds only the latch's address, so a copy made by the coroutine machinery
    // still registers with the latch.
    struct Awaiter
    {
        MenuClosedLatch *latch;
        bool await_ready() const noexcept { return latch->_released; }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept
        {
            latch->_waiter = waiter;
        }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

    void release()
    {
        _released = true;
        if (auto waiter = std::exchange(_waiter, {}))
            waiter.resume();
    }

private:
    bool _released = false;
    std::coroutine_handle<> _waiter;
};
