#pragma once

// Start-up check of the per-user preference store, run by the window geometry loader before
// it reads its keys.
class SharedPreferencesUtils
{
public:
    // Opens the shared store (once per run). A file that cannot be read is set aside with a
    // ".corrupt-<timestamp>" suffix and the store starts empty, so defaults apply and later
    // saves create the file again. Answers true when the store opened without setting a file
    // aside.
    static bool checkFile();
};
