#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <vector>

// What a route hands back when it ends, shared between the route and its awaiters so that an
// awaiter survives the route's deletion.
struct RouteState
{
    bool done = false;
    QVariant data;
    std::vector<std::coroutine_handle<>> waiters;

    // Marks the route ended with `data` (only the first call counts) and resumes every awaiter
    // from the event loop, after the code that ended the route has returned.
    void complete(const QVariant &value);
};

// Awaitable completion of a modal route: `co_await route->completion()` resumes once the route
// has been popped (or destroyed) and gives the data passed to `pop`.
class RouteCompletion
{
public:
    explicit RouteCompletion(std::shared_ptr<RouteState> state)
        : _state(std::move(state))
    {
    }

    bool await_ready() const noexcept { return _state->done; }
    void await_suspend(std::coroutine_handle<> waiter) { _state->waiters.push_back(waiter); }
    QVariant await_resume() const { return _state->data; }

private:
    std::shared_ptr<RouteState> _state;
};
