#pragma once

#include "tests/host/PlatformChecks.h"

// The checks that need Windows itself (run under wine).
std::span<const PlatformCheck> windowsChecks();
