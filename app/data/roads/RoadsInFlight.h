#pragma once

#include <QObject>
#include <QSet>

// The roads that write what URSSAF answers into the own data, and the wipes of those data,
// for the whole application. A payment request is posted by one road at a time, whichever
// list started it; a customer is registered by one road at a time; and while a send or a
// registration waits for URSSAF, the own data are neither emptied nor restored (the answer
// would be stored into rows that are gone), nor is a send or registration started while they
// are. Each road holds a Claim from before its first write until its answer is stored; a
// road that gets no claim stops. Lists redraw on `changed`. Interface thread only.
class RoadsInFlight : public QObject
{
    Q_OBJECT
public:
    enum class Road { send, registration, wipe };
    // What a wipe claim is taken for: its refusals name it.
    enum class Wipe { deletion, restore };

    // Holds one claim for as long as it lives (or until release()). Movable.
    class Claim
    {
    public:
        Claim() = default;
        ~Claim();
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&other) noexcept;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;

        bool held() const { return _held; }
        void release();

    private:
        friend class RoadsInFlight;
        Claim(Road road, qint64 key)
            : _held(true)
            , _road(road)
            , _key(key)
        {
        }
        bool _held = false;
        Road _road = Road::send;
        qint64 _key = -1;
    };

    static RoadsInFlight &instance();

    // The send of payment request `id`; none when it is being sent already, when `id` is not
    // a stored Id, or while the own data are being wiped.
    [[nodiscard]] static Claim send(qint64 id);
    // The registration of accounting customer `id`; none as for a send.
    [[nodiscard]] static Claim registration(qint64 id);
    // Emptying or restoring the own data; none while a send or a registration runs, or
    // while another wipe does.
    [[nodiscard]] static Claim wipe(Wipe kind = Wipe::deletion);

    static bool sending(qint64 id);
    static bool registering(qint64 id);
    static bool wiping();
    // What the running wipe is for (meaningful while wiping()).
    static Wipe wipeKind();
    // Sends and registrations under way.
    static int calls();
    static int sends();

signals:
    // A claim was taken or released.
    void changed(RoadsInFlight::Road road, qint64 key);

private:
    RoadsInFlight() = default;
    // A send's or registration's claim of `id`, kept in `claimed`; none while wiping or held.
    Claim claimCall(Road road, QSet<qint64> &claimed, qint64 id);
    void release(Road road, qint64 key);

    QSet<qint64> _sends;
    QSet<qint64> _registrations;
    bool _wiping = false;
    Wipe _wipeKind = Wipe::deletion;
};
