/*
 * Keeps the claimed Ids in one shared set; a claim frees its Id when destroyed, and each change is
 * signalled.
 */
#include "app/screens/paymentrequest/send/RequestsBeingSent.h"

RequestsBeingSent::Claim::~Claim()
{
    release();
}

RequestsBeingSent::Claim::Claim(Claim &&other) noexcept
    : _id(other._id)
{
    // Emptied, or the source's destructor would free the Id the new claim now holds.
    other._id = -1;
}

RequestsBeingSent::Claim &RequestsBeingSent::Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        // Frees the Id held so far, which would otherwise stay claimed.
        release();
        _id = other._id;
        other._id = -1;
    }
    return *this;
}

void RequestsBeingSent::Claim::release()
{
    if (_id < 0)
        return;
    const qint64 id = _id;
    // Cleared first, so a `changed` slot that releases this claim again finds nothing to do.
    _id = -1;
    RequestsBeingSent::instance().release(id);
}

RequestsBeingSent &RequestsBeingSent::instance()
{
    static RequestsBeingSent registry;
    return registry;
}

bool RequestsBeingSent::contains(qint64 id)
{
    return instance()._ids.contains(id);
}

RequestsBeingSent::Claim RequestsBeingSent::claim(qint64 id)
{
    RequestsBeingSent &registry = instance();
    if (id < 0 || registry._ids.contains(id))
        return {};
    registry._ids.insert(id);
    emit registry.changed(id);
    return Claim(id);
}

int RequestsBeingSent::count()
{
    return int(instance()._ids.size());
}

void RequestsBeingSent::release(qint64 id)
{
    if (_ids.remove(id))
        emit changed(id);
}
