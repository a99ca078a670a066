#pragma once

#include <QString>

// Writes the start-up trace into the per-user preference store.
class LaunchMetrics
{
public:
    // Stores the text `value` under `key` (no prefix), replacing any earlier value.
    // Answers false on any failure; the trace is best effort and callers may ignore it.
    static bool addStringToSharedPreferencesJson(const QString &key, const QString &value);
};
