#pragma once

// Checks of the host's platform layer written once and run twice with the same cases: by the
// GoogleTest suite on Linux (portable implementation) and by the Windows check program under
// wine (Win32 implementation). No test framework here, so the cross compiler needs none.

#include <span>
#include <string>

struct CheckReport
{
    virtual ~CheckReport() = default;
    virtual void fail(const std::string &what) = 0;
};

struct PlatformCheck
{
    const char *name;
    void (*run)(CheckReport &report);
};

// The checks that hold on every system.
std::span<const PlatformCheck> platformChecks();

// Printable form of a UTF-8 or UTF-16 text: ASCII as is, other units as \x.. or \u.....
std::string printable(const std::string &text);
std::string printable(const std::u16string &text);
