#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Runs a block in another local time zone (a POSIX TZ rule) and puts the previous one back.
class ScopedTimeZone
{
public:
    // Paris: +01:00 in winter, +02:00 from the last Sunday of March to the last of October.
    static constexpr const char *paris = "CET-1CEST,M3.5.0,M10.5.0/3";

    explicit ScopedTimeZone(const char *rule)
        : _hadZone(qEnvironmentVariableIsSet("TZ"))
        , _previous(qgetenv("TZ"))
    {
        qputenv("TZ", rule);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (_hadZone)
            qputenv("TZ", _previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool _hadZone;
    QByteArray _previous;
};
