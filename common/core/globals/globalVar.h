#pragma once

#include "common/core/globals/ProgressStruc.h"

// Program-wide variables, used from the UI thread only.
struct globalVar
{
    // The current user file by which stored rows and settings are filtered; -1 means none.
    static inline int userfileId = -1;
    // Start-up progress shown by the loading view; the start-up sequence advances it.
    static inline ProgressStruc dataInitProgress{100, 0};
};
