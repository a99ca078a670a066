#include "app/data/roads/RoadsInFlight.h"

#include <utility>

RoadsInFlight::Claim::~Claim()
{
    release();
}

RoadsInFlight::Claim::Claim(Claim &&other) noexcept
    : _held(std::exchange(other._held, false))
    , _road(other._road)
    , _key(other._key)
{
}

RoadsInFlight::Claim &RoadsInFlight::Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        release();
        _held = std::exchange(other._held, false);
        _road = other._road;
        _key = other._key;
    }
    return *this;
}

void RoadsInFlight::Claim::release()
{
    if (std::exchange(_held, false))
        RoadsInFlight::instance().release(_road, _key);
}

RoadsInFlight &RoadsInFlight::instance()
{
    static RoadsInFlight registry;
    return registry;
}

RoadsInFlight::Claim RoadsInFlight::send(qint64 id)
{
    RoadsInFlight &registry = instance();
    if (id < 0 || registry._wiping || registry._sends.contains(id))
        return {};
    registry._sends.insert(id);
    emit registry.changed(Road::send, id);
    return Claim(Road::send, id);
}

RoadsInFlight::Claim RoadsInFlight::registration(qint64 id)
{
    RoadsInFlight &registry = instance();
    if (id < 0 || registry._wiping || registry._registrations.contains(id))
        return {};
    registry._registrations.insert(id);
    emit registry.changed(Road::registration, id);
    return Claim(Road::registration, id);
}

RoadsInFlight::Claim RoadsInFlight::wipe()
{
    RoadsInFlight &registry = instance();
    if (registry._wiping || calls() > 0)
        return {};
    registry._wiping = true;
    emit registry.changed(Road::wipe, -1);
    return Claim(Road::wipe, -1);
}

bool RoadsInFlight::sending(qint64 id)
{
    return instance()._sends.contains(id);
}

bool RoadsInFlight::registering(qint64 id)
{
    return instance()._registrations.contains(id);
}

bool RoadsInFlight::wiping()
{
    return instance()._wiping;
}

int RoadsInFlight::calls()
{
    return int(instance()._sends.size() + instance()._registrations.size());
}

int RoadsInFlight::sends()
{
    return int(instance()._sends.size());
}

void RoadsInFlight::release(Road road, qint64 key)
{
    bool released = false;
    switch (road) {
    case Road::send:
        released = _sends.remove(key);
        break;
    case Road::registration:
        released = _registrations.remove(key);
        break;
    case Road::wipe:
        released = std::exchange(_wiping, false);
        break;
    }
    if (released)
        emit changed(road, key);
}
