#pragma once

#include <QString>

// Whether the application runs as a packaged store application: such an application is
// started with the system folder as its current folder.
class AppStore
{
public:
    // True when the current folder's path, upper-cased, contains "SYSTEM32".
    static bool fromWindows();
    static bool fromWindowsFolder(const QString &currentFolder);
    static bool yes() { return fromWindows(); }
    static bool no() { return !fromWindows(); }
};
