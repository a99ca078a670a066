#pragma once

#include <QString>

// Folder checks and creation. Failures are printed to the debug output; nothing throws.
class dirUtils
{
public:
    // Whether `path` names an existing folder; false on any failure.
    static bool directoryExists(const QString &path);
    // Creates the folder with all missing parents, each kept to its user (PrivateFiles).
    // Answers true when the folder exists
    // afterwards, false (with "ERROR: dirUtils.createDirectory => " printed) otherwise.
    static bool createDirectory(const QString &path);
};
