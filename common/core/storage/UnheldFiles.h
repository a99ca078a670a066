#pragma once

#include <QString>

#include <system_error>

// Files a running process keeps as its own while it uses them (a lock, a file being written),
// and the removal of such a file that its process left behind (a kill, a crash). On Unix a file
// is held by an advisory lock (flock) on an open descriptor, which the system lets go when the
// descriptor closes, also when its process dies; on Windows by being open without sharing its
// deletion, which the files of the toolkit are.
namespace UnheldFiles {

// Holds the file open at `descriptor` (a QFileDevice's handle()) until that descriptor is
// closed; false when it could not (another descriptor holds it). Nothing to do on Windows.
bool hold(int descriptor);

struct Removal
{
    enum class Outcome {
        // Removed: nobody held it.
        removed,
        // A running process holds it: left in place.
        held,
        // Nobody holds it, but it could not be removed (`error` says why: a folder that refuses
        // writing, a folder standing at the path, ...).
        failed,
    };
    Outcome outcome = Outcome::failed;
    std::error_code error;
};

// Removes the file at `path` when no running process holds it, never through a link: a link
// at the path is not followed (its target stays). On Windows, a file that cannot be deleted
// counts as held.
Removal removeUnlessHeld(const QString &path);

} // namespace UnheldFiles
