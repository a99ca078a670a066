#pragma once

#include <QString>

// Time-based identifiers: every stored row's IdKey and every database identity.
class Guid
{
public:
    // A new version-1 UUID (RFC 4122 variant) as 36 lower-case characters, 8-4-4-4-12.
    // Unique within the process even when called many times within one clock tick.
    static QString get();
};
