#include "common/core/values/Guid.h"

#include <QRandomGenerator>

#include <array>
#include <chrono>
#include <mutex>

namespace {

// 100-nanosecond intervals between the start of the Gregorian calendar (1582-10-15) and the
// Unix epoch.
constexpr quint64 kGregorianToUnix = 0x01B21DD213814000ULL;

// Process-wide generator state: a random node id (multicast bit set, so it can never clash
// with a real network card), a random clock sequence, and the last timestamp handed out.
class Version1Generator
{
public:
    Version1Generator()
    {
        QRandomGenerator *random = QRandomGenerator::system();
        const quint64 nodeBits = random->generate64();
        for (std::size_t i = 0; i < _node.size(); ++i)
            _node[i] = quint8(nodeBits >> (8 * i));
        _node[0] |= 0x01;
        _clockSequence = quint16(random->bounded(0x4000));
    }

    QString next()
    {
        quint64 timestamp = 0;
        {
            const std::lock_guard lock(_mutex);
            timestamp = std::max(now(), _last + 1);
            _last = timestamp;
        }
        return format(timestamp);
    }

private:
    static quint64 now()
    {
        using namespace std::chrono;
        const auto sinceEpoch = system_clock::now().time_since_epoch();
        const auto ticks = duration_cast<duration<qint64, std::ratio<1, 10'000'000>>>(sinceEpoch);
        return quint64(ticks.count()) + kGregorianToUnix;
    }

    QString format(quint64 timestamp) const
    {
        const quint32 timeLow = quint32(timestamp & 0xFFFFFFFFULL);
        const quint16 timeMid = quint16((timestamp >> 32) & 0xFFFF);
        const quint16 timeHiAndVersion = quint16(((timestamp >> 48) & 0x0FFF) | 0x1000);
        const quint8 clockHi = quint8(((_clockSequence >> 8) & 0x3F) | 0x80);
        const quint8 clockLow = quint8(_clockSequence & 0xFF);

        std::array<quint8, 16> bytes{};
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(i)] = quint8(timeLow >> (24 - 8 * i));
        bytes[4] = quint8(timeMid >> 8);
        bytes[5] = quint8(timeMid);
        bytes[6] = quint8(timeHiAndVersion >> 8);
        bytes[7] = quint8(timeHiAndVersion);
        bytes[8] = clockHi;
        bytes[9] = clockLow;
        std::copy(_node.begin(), _node.end(), bytes.begin() + 10);

        static constexpr char hex[] = "0123456789abcdef";
        QString text;
        text.reserve(36);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text += QLatin1Char('-');
            text += QLatin1Char(hex[bytes[i] >> 4]);
            text += QLatin1Char(hex[bytes[i] & 0x0F]);
        }
        return text;
    }

    std::mutex _mutex;
    quint64 _last = 0;
    std::array<quint8, 6> _node{};
    quint16 _clockSequence = 0;
};

} // namespace

QString Guid::get()
{
    static Version1Generator generator;
    return generator.next();
}
