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

RoadsInFlight::Claim RoadsInFlight::claimCall(Road road, QSet<qint64> &claimed, qint64 id)
{
    if (id < 0 || _wiping || claimed.contains(id))
        return {};
    claimed.insert(id);
    emit changed(road, id);
    return Claim(road, id);
}

RoadsInFlight::Claim RoadsInFlight::send(qint64 id)
{
    RoadsInFlight &registry = instance();
    return registry.claimCall(Road::send, registry._sends, id);
}

RoadsInFlight::Claim RoadsInFlight::registration(qint64 id)
{
    RoadsInFlight &registry = instance();
    return registry.claimCall(Road::registration, registry._registrations, id);
}

RoadsInFlight::Claim RoadsInFlight::wipe(Wipe kind)
{
    RoadsInFlight &registry = instance();
    if (registry._wiping || calls() > 0)
        return {};
    registry._wiping = true;
    registry._wipeKind = kind;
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

RoadsInFlight::Wipe RoadsInFlight::wipeKind()
{
    return instance()._wipeKind;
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
